# The browser build: Debian's emscripten, with the libraries scripts/web/build-deps.sh built from Debian's
# source packages into SKYRUNG_WEB_DEPS. No emscripten port is used (they download); the libraries are
# linked by path.
set(SKYRUNG_WEB_DEPS "" CACHE PATH "Prefix of the libraries built for the browser (scripts/web/build-deps.sh)")
if(NOT EXISTS "${SKYRUNG_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "SKYRUNG_WEB_DEPS must name the prefix scripts/web/build-deps.sh printed")
endif()
set(SKYRUNG_WEB_DIR "${CMAKE_BINARY_DIR}/web" CACHE PATH "Where the page and its files are put together")
list(PREPEND CMAKE_FIND_ROOT_PATH "${SKYRUNG_WEB_DEPS}")

# Exceptions are the game's error path (a failed parse, a file that cannot be read): without them the page
# aborts at the first throw.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Every browser of the last years runs WebAssembly's SIMD: the libraries and the game are built for it, so
# the compiler may do pixels four at a time (the present's pass over the canvas, the painter's loops).
add_compile_options(-msimd128)

set(web_lib "${SKYRUNG_WEB_DEPS}/lib")
add_library(skyrung_web_platform INTERFACE)
# Ahead of the system folders: emcc puts the SDL headers of its own JavaScript SDL there, which are not
# these.
target_include_directories(skyrung_web_platform INTERFACE "${SKYRUNG_WEB_DEPS}/include/SDL2")
target_include_directories(skyrung_web_platform SYSTEM INTERFACE "${SKYRUNG_WEB_DEPS}/include")
# The add-ons before SDL2 itself, FreeType after SDL2_ttf: static libraries are searched in order.
target_link_libraries(skyrung_web_platform INTERFACE
  "${web_lib}/libSDL2_mixer.a" "${web_lib}/libSDL2_ttf.a" "${web_lib}/libfreetype.a" "${web_lib}/libSDL2_image.a"
  "${web_lib}/libSDL2.a" "${web_lib}/libbox2d.a" "${web_lib}/libunibreak.a")
add_library(skyrung_web_nettle INTERFACE)
target_link_libraries(skyrung_web_nettle INTERFACE "${web_lib}/libnettle.a")
set(SKYRUNG_PLATFORM_LIBS skyrung_web_platform)
set(SKYRUNG_NETTLE_LIBS skyrung_web_nettle)

# emcc's settings that name library functions start with '$', which CMake's option lists would double:
# they travel in a response file.
set(web_settings "${CMAKE_BINARY_DIR}/web-settings.rsp")
file(WRITE "${web_settings}"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['$autoResumeAudioContext','$dynCall','$FS','$IDBFS']\n")

# GoogleTest from Debian's own source (libgtest-dev ships it), for the engine's tests under Node.
if(EXISTS /usr/src/googletest/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
endif()
# The engine's test folders that run under Node: they need no window, no sound device and no server.
set(SKYRUNG_WEB_TEST_FOLDERS engine physics tween ui)
set(SKYRUNG_WEB_ALLOCATION_COUNTING physics)

# The page: skyrung.js and .wasm, the packed resources (skyrung.data), and the page's own files.
function(skyrung_web_game target)
  set(resources "${CMAKE_BINARY_DIR}/web-resources")
  file(GLOB_RECURSE resource_inputs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/*"
       "${CMAKE_SOURCE_DIR}/resources/Strings/*")
  # The fonts are cut to the characters the string tables use, the music is OGG: the download stays small.
  add_custom_command(OUTPUT "${resources}/.staged"
    COMMAND "${CMAKE_SOURCE_DIR}/scripts/web/stage-resources.sh" "${CMAKE_SOURCE_DIR}/resources" "${resources}"
    DEPENDS ${resource_inputs} "${CMAKE_SOURCE_DIR}/scripts/web/stage-resources.sh"
            "${CMAKE_SOURCE_DIR}/scripts/web/subset_fonts.py"
    COMMENT "Staging the resources for the page")
  add_custom_target(skyrung_web_resources DEPENDS "${resources}/.staged")
  add_dependencies(${target} skyrung_web_resources)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${SKYRUNG_WEB_DIR}" SUFFIX ".js")
  target_link_options(${target} PRIVATE
    "SHELL:@${web_settings}"
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sFETCH=1 -lidbfs.js
    -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=0 -sMIN_WEBGL_VERSION=2
    "SHELL:--preload-file ${resources}@/resources"
    "SHELL:--exclude-file ${resources}/.staged")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${resources}/.staged")
  # The page's own files beside the build: the HTML, the service worker, the manifest, the icons.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_SOURCE_DIR}/scripts/web/finish-page.sh" "${CMAKE_SOURCE_DIR}" "${SKYRUNG_WEB_DIR}"
    COMMENT "Putting the page together")
endfunction()

# The engine's own tests that need no window, as one Node program each, reading the source tree's files
# through Node's file system.
function(skyrung_web_tests)
  find_program(NODE node REQUIRED)
  file(GLOB_RECURSE support CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/support_engine/*.cpp")
  list(FILTER support EXCLUDE REGEX ".*/test_main\\.cpp$")
  add_library(skyrung_web_test_support STATIC ${support})
  target_include_directories(skyrung_web_test_support PUBLIC "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(skyrung_web_test_support PUBLIC SKYRUNG_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(skyrung_web_test_support PUBLIC skyrung_engine skyrung_engine_harness
                        skyrung_engine_ui_testing GTest::gtest GTest::gmock)
  foreach(name ${SKYRUNG_WEB_TEST_FOLDERS})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp")
    add_executable(test_${name} ${sources} "${CMAKE_SOURCE_DIR}/tests/support_engine/test_main.cpp")
    # Folders that prove steady-state code allocates nothing replace operator new.
    if(name IN_LIST SKYRUNG_WEB_ALLOCATION_COUNTING)
      target_sources(test_${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support_alloc/allocation_count.cpp")
      target_compile_options(test_${name} PRIVATE -fno-builtin)
    endif()
    target_link_libraries(test_${name} PRIVATE skyrung_web_test_support)
    set_target_properties(test_${name} PROPERTIES SUFFIX ".js")
    target_link_options(test_${name} PRIVATE "SHELL:@${web_settings}" -sENVIRONMENT=node -sNODERAWFS=1
                        -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -lidbfs.js)
    add_test(NAME test_${name} COMMAND "${NODE}" --no-experimental-fetch "$<TARGET_FILE:test_${name}>"
             WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}")
    # Every emscripten process reports the same pid, which names the tests' throwaway folders: two binaries at
    # once would share them.
    set_tests_properties(test_${name} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
                         RUN_SERIAL TRUE)
  endforeach()
endfunction()
