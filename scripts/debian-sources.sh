# Sourced by the scripts that build libraries from Debian's own source packages.
#
# debian_sources WORK LOG SOURCE=VERSION...: `apt-get source` of each into WORK, through a private apt
# configuration that adds deb-src lines for the system's own Debian sources: the system's apt configuration
# is never changed. False (with the log kept) when apt cannot fetch them.
debian_sources() {
  local work=$1 log=$2
  shift 2
  local apt_dir="$work/apt"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  # The machine's own Debian sources, as deb-src: deb822 files and one-line lists alike.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed -e 's/^Types:.*$/Types: deb-src/' "$f" > "$apt_dir/sources.list.d/$(basename "$f")"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n -e 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list > "$apt_dir/sources.list.d/main.list"
  fi
  local apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
                  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")
  (cd "$work" && apt-get "${apt_opts[@]}" update -qq && apt-get "${apt_opts[@]}" source -qq "$@") >>"$log" 2>&1
}

# debian_source_of DEV_PACKAGE: the source package and version an installed -dev package was built from.
debian_source_of() {
  dpkg-query -W -f '${source:Package}=${source:Version}' "$1" 2>/dev/null
}

# SDL2_mixer as the game uses it, on the desktop and in the browser: WAV, and OGG through its bundled
# stb_vorbis, and nothing else, so it brings none of the codec libraries Debian's build links.
sdl2_mixer_cmake_options=(-DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON)
