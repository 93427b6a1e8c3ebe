#pragma once
// An integer that never sits in memory in plain form: each instance adds its own random mask, so a memory
// scan for the coin count finds nothing. 32-bit arithmetic wraps around.
#include <cstdint>
#include <string>

class SecretInt {
 public:
  SecretInt() : SecretInt(0) {}
  SecretInt(int valueToHide);  // implicit, as a plain int may stand wherever a SecretInt is expected
  SecretInt(const SecretInt& other) = default;
  SecretInt& operator=(const SecretInt& other) = default;
  SecretInt& operator=(int value) {
    SetValue(value);
    return *this;
  }

  int Value() const { return static_cast<int>(_hiddenNumber - _randomNumber); }
  void SetValue(int value) { _hiddenNumber = static_cast<uint32_t>(value) + _randomNumber; }
  std::string ToString() const { return std::to_string(Value()); }

  SecretInt& operator++() {
    ++_hiddenNumber;
    return *this;
  }
  SecretInt& operator--() {
    --_hiddenNumber;
    return *this;
  }
  SecretInt operator++(int) {
    SecretInt old(*this);
    ++_hiddenNumber;
    return old;
  }
  SecretInt operator--(int) {
    SecretInt old(*this);
    --_hiddenNumber;
    return old;
  }

  friend int operator+(const SecretInt& a, int b) { return Wrap(static_cast<uint32_t>(a.Value()) + static_cast<uint32_t>(b)); }
  friend int operator+(int a, const SecretInt& b) { return b + a; }
  friend int operator-(const SecretInt& a, int b) { return Wrap(static_cast<uint32_t>(a.Value()) - static_cast<uint32_t>(b)); }
  friend int operator-(int a, const SecretInt& b) { return Wrap(static_cast<uint32_t>(a) - static_cast<uint32_t>(b.Value())); }
  friend bool operator<(const SecretInt& a, int b) { return a.Value() < b; }
  friend bool operator>(const SecretInt& a, int b) { return a.Value() > b; }
  friend bool operator<=(const SecretInt& a, int b) { return a.Value() <= b; }
  friend bool operator>=(const SecretInt& a, int b) { return a.Value() >= b; }
  friend bool operator<(int a, const SecretInt& b) { return a < b.Value(); }
  friend bool operator>(int a, const SecretInt& b) { return a > b.Value(); }
  friend bool operator<=(int a, const SecretInt& b) { return a <= b.Value(); }
  friend bool operator>=(int a, const SecretInt& b) { return a >= b.Value(); }

  // The masked number as stored; only for checking that it differs from the value.
  uint32_t HiddenNumber() const { return _hiddenNumber; }

 private:
  static int Wrap(uint32_t v) { return static_cast<int>(v); }
  static uint32_t DrawMask();

  uint32_t _randomNumber;
  uint32_t _hiddenNumber;
};
