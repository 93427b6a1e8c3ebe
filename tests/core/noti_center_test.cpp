/*
 * Posts notification codes on local NotiCenter buses and checks which handlers run, in what order,
 * and when cancelled ones leave the table. A registration returns a Canceller that only queues a
 * removal; the queue of a code is worked off at the start of the next post of that code. Much of
 * what is tested follows from this delay, so counts are read both before and after a post.
 * Exceptions from handlers and calls made from within a running post are covered too.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "services/bus/noti_center.h"
#include "services/bus/notifications.h"

namespace {

// A receiver with two member handlers, so identity by receiver and by operation can both be checked.
struct Receiver {
  // Points to a list owned by the test, so several receivers can record into one sequence. The
  // list must outlive the receiver.
  std::vector<std::string>* calls;
  std::string name;
  void OnA(int32_t, const NotiParams&) { calls->push_back(name + ".A"); }
  void OnB(int32_t, const NotiParams&) { calls->push_back(name + ".B"); }
};

constexpr int32_t kCode = Notifications::PlayerJump;

}  // namespace

TEST(NotiCenter, PostingWithoutHandlersDoesNothingAndCancelledHandlersAreNotCalled) {
  NotiCenter bus;
  bus.Send(Notifications::GameStart);  // never registered: silent
  EXPECT_EQ(bus.HandlerCount(Notifications::GameStart), 0u);

  int calls = 0;
  // Handlers here capture locals by reference, so the locals must live for as long as the bus may
  // call them.
  Canceller cancel = bus.AddObserver(kCode, [&](int32_t, const NotiParams&) { ++calls; });
  cancel();
  EXPECT_EQ(bus.HandlerCount(kCode), 1u) << "cancelling only queues the removal";
  bus.Send(kCode);
  EXPECT_EQ(calls, 0);
  // The post applied the queued removal before calling handlers: the call count stayed at zero,
  // and both the handler and its queue entry are gone.
  EXPECT_EQ(bus.HandlerCount(kCode), 0u);
  EXPECT_EQ(bus.PendingRemovalCount(kCode), 0u);
}

TEST(NotiCenter, HandlersRunInRegistrationOrderWithTheSameCodeAndParameters) {
  NotiCenter bus;
  std::vector<std::string> calls;
  const NotiParams* seen[3] = {};
  // The index is captured by value, since the handlers run after the loop has ended and each needs
  // its own number. Everything else is captured by reference.
  for (int i = 0; i < 3; ++i)
    bus.AddObserver(kCode, [&, i](int32_t code, const NotiParams& p) {
      EXPECT_EQ(code, kCode);
      seen[i] = &p;
      calls.push_back(std::to_string(i) + ":" + std::to_string(p[0].AsFloat()));
    });
  NotiParams params{7.5f};
  bus.Send(kCode, params);
  EXPECT_EQ(calls, (std::vector<std::string>{"0:7.500000", "1:7.500000", "2:7.500000"}));
  // Addresses are compared, not contents, so a bus that copied the parameters for each handler
  // would fail here.
  EXPECT_TRUE(seen[0] == &params && seen[1] == &params && seen[2] == &params) << "one list object for every handler";
}

TEST(NotiCenter, BoundHandlersAreEqualBySameReceiverAndOperationOnly) {
  std::vector<std::string> calls;
  Receiver a{&calls, "a"}, b{&calls, "b"};
  // The operation is a template argument and the receiver a runtime pointer. Both take part in the
  // comparison, so a handler built anew from the same pair can stand for an earlier one.
  NotiHandler aA = NotiHandler::Of<&Receiver::OnA>(&a);
  EXPECT_TRUE(aA == NotiHandler::Of<&Receiver::OnA>(&a));
  EXPECT_FALSE(aA == NotiHandler::Of<&Receiver::OnB>(&a));
  EXPECT_FALSE(aA == NotiHandler::Of<&Receiver::OnA>(&b));

  auto body = [](int32_t, const NotiParams&) {};
  // Both are made from the same lambda object, yet each Closure call gets an identity of its own.
  // Copying the handler keeps that identity, which is what lets a copy be used to find a
  // registration.
  NotiHandler c1 = NotiHandler::Closure(body), c2 = NotiHandler::Closure(body);
  NotiHandler c1Copy = c1;
  EXPECT_TRUE(c1 == c1Copy);
  EXPECT_FALSE(c1 == c2) << "closures are equal only to themselves";
  EXPECT_FALSE(c1 == aA);
}

TEST(NotiCenter, RemovalTakesTheFirstEqualRegistrationOnce) {
  NotiCenter bus;
  std::vector<std::string> calls;
  Receiver a{&calls, "a"};
  Canceller first = bus.AddObserver(kCode, NotiHandler::Of<&Receiver::OnA>(&a));
  bus.AddObserver(kCode, NotiHandler::Of<&Receiver::OnB>(&a));
  bus.AddObserver(kCode, NotiHandler::Of<&Receiver::OnA>(&a));
  bus.Send(kCode);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.A", "a.B", "a.A"})) << "a handler registered twice runs twice";

  // Twice: the second queued removal finds the remaining equal registration, a third would find nothing.
  first();
  calls.clear();
  // The list goes from A, B, A to B, A before the handlers run. The order shows that the front
  // registration was taken, not the one at the back.
  bus.Send(kCode);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.B", "a.A"}));
  first();
  // The first of these two calls accounts for the last A. The other finds no equal registration
  // and must leave B alone.
  first();
  calls.clear();
  bus.Send(kCode);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.B"}));
}

TEST(NotiCenter, HandlerCancelledDuringAPostStillRunsInThatPostOnly) {
  NotiCenter bus;
  std::vector<std::string> calls;
  // Declared before B is registered because B captures it by reference, and filled once C exists.
  // B has to come before C, so that the cancel happens while C is still waiting for its turn.
  Canceller cancelC;
  bus.AddObserver(kCode, [&](int32_t, const NotiParams&) { calls.push_back("A"); });
  bus.AddObserver(kCode, [&](int32_t, const NotiParams&) {
    calls.push_back("B");
    // The guard covers an empty canceller. B asks again in the second post, when C is already out
    // of the list.
    if (cancelC) cancelC();
  });
  cancelC = bus.AddObserver(kCode, [&](int32_t, const NotiParams&) { calls.push_back("C"); });
  bus.Send(kCode);
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "C"}));
  calls.clear();
  bus.Send(kCode);
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
}

TEST(NotiCenter, CancelledHandlerWaitsInTheTableUntilItsCodeIsPostedAgain) {
  NotiCenter bus;
  Canceller cancel = bus.AddObserver(kCode, [](int32_t, const NotiParams&) { FAIL() << "cancelled handler ran"; });
  cancel();
  bus.Send(Notifications::GameStart);  // another code leaves it alone
  EXPECT_EQ(bus.HandlerCount(kCode), 1u);
  EXPECT_EQ(bus.PendingRemovalCount(kCode), 1u);
  bus.Send(kCode);
  EXPECT_EQ(bus.HandlerCount(kCode), 0u);
}

TEST(NotiCenter, OneShotRunsOnTheFirstPostAndIsGoneAtTheStartOfTheSecond) {
  NotiCenter bus;
  int oneShot = 0, regular = 0;
  // Registered ahead of the regular handler, so its removal also shows that the handler behind it
  // keeps running: three posts give one call here and three there.
  bus.AddObserverToOnlyOneNoti(kCode, [&](int32_t, const NotiParams&) { ++oneShot; });
  bus.AddObserver(kCode, [&](int32_t, const NotiParams&) { ++regular; });
  bus.Send(kCode);
  EXPECT_EQ(oneShot, 1);
  EXPECT_EQ(bus.HandlerCount(kCode), 2u) << "its removal waits for the next post";
  bus.Send(kCode);
  bus.Send(kCode);
  EXPECT_EQ(oneShot, 1);
  EXPECT_EQ(regular, 3);
  EXPECT_EQ(bus.HandlerCount(kCode), 1u);
}

TEST(NotiCenter, AFailingHandlerEndsThePostAndReachesThePoster) {
  NotiCenter bus;
  std::vector<std::string> calls;
  bus.AddObserver(kCode, [&](int32_t, const NotiParams&) { calls.push_back("first"); });
  bus.AddObserver(kCode, [&](int32_t, const NotiParams&) { throw std::runtime_error("boom"); });
  bus.AddObserver(kCode, [&](int32_t, const NotiParams&) { calls.push_back("third"); });
  EXPECT_THROW(bus.Send(kCode), std::runtime_error);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  calls.clear();
  // The type matters: a bus still marked as posting this code would answer with std::logic_error,
  // as a nested post does, and this check would fail.
  EXPECT_THROW(bus.Send(kCode), std::runtime_error) << "the bus stays usable after a failed post";
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST(NotiCenter, PostingOrRegisteringTheCodeBeingPostedIsRefused) {
  NotiCenter bus;
  bool other = false;
  bus.AddObserver(Notifications::GameStart, [&](int32_t, const NotiParams&) { other = true; });
  bus.AddObserver(kCode, [&](int32_t, const NotiParams&) {
    // The refusal applies per code, so posting or registering a different code from inside a
    // handler goes through.
    bus.Send(Notifications::GameStart);  // another code is fine
    bus.AddObserver(Notifications::GameOver, [](int32_t, const NotiParams&) {});
  });
  bus.Send(kCode);
  EXPECT_TRUE(other);

  NotiCenter reentrant;
  reentrant.AddObserver(kCode, [&](int32_t, const NotiParams&) { reentrant.Send(kCode); });
  // The error is thrown by the inner Send and passes through the handler and the outer Send to the
  // caller.
  EXPECT_THROW(reentrant.Send(kCode), std::logic_error);
  NotiCenter registering;
  registering.AddObserver(kCode, [&](int32_t, const NotiParams&) {
    registering.AddObserver(kCode, [](int32_t, const NotiParams&) {});
  });
  EXPECT_THROW(registering.Send(kCode), std::logic_error);
  // The refused registration left no trace: the one handler is the outer one.
  EXPECT_EQ(registering.HandlerCount(kCode), 1u);
}

TEST(NotiCenter, CancellerOutlivingItsBusDoesNothing) {
  // Declared outside the block so that it outlives the bus. A canceller must therefore be able to
  // tell that its bus is gone instead of reaching into it.
  Canceller cancel;
  {
    NotiCenter bus;
    cancel = bus.AddObserver(kCode, [](int32_t, const NotiParams&) {});
  }
  EXPECT_NO_THROW(cancel());
}
