# The browser build (emcmake cmake): the targets the desktop build finds on the system, made from
# the static WebAssembly libraries that scripts/web-deps builds into SR_WEB_PREFIX, so that every
# library folder links exactly as on the desktop.
set(SR_WEB_PREFIX "" CACHE PATH "Prefix of the WebAssembly libraries (printed by scripts/web-deps)")
if(NOT EXISTS "${SR_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "SR_WEB_PREFIX (${SR_WEB_PREFIX}) holds no WebAssembly libraries: run scripts/web-deps")
endif()

# No debug information in the page (it would multiply the download); assertions stay, as on the
# desktop. Tests and benchmarks run on the desktop only.
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2")
# The desktop's warnings, in clang's words.
list(REMOVE_ITEM SR_WARNINGS -Wshadow=local)
list(APPEND SR_WARNINGS -Wshadow-uncaptured-local)
set(SR_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(SR_BUILD_BENCH OFF CACHE BOOL "" FORCE)

# The game catches exceptions (bad files, bad saves): they must work in the browser too.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Archives by path: emcc reads names such as -lSDL2_mixer as its own download-only ports.
function(sr_web_library target)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;LINK_OPTIONS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(includes)
  foreach(dir ${ARG_INCLUDES})
    list(APPEND includes ${SR_WEB_PREFIX}/include/${dir})
  endforeach()
  set(libs)
  foreach(lib ${ARG_LIBS})
    list(APPEND libs ${SR_WEB_PREFIX}/lib/lib${lib}.a)
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${includes}"
    INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_LINK_OPTIONS "${ARG_LINK_OPTIONS}")
endfunction()

sr_web_library(nlohmann_json::nlohmann_json INCLUDES .)
sr_web_library(glm::glm INCLUDES .)
sr_web_library(Threads::Threads)  # one thread in a page: nothing to link
sr_web_library(PkgConfig::SDL2 INCLUDES SDL2 LIBS SDL2)
sr_web_library(PkgConfig::SDL2_TTF INCLUDES SDL2 LIBS SDL2_ttf freetype)
sr_web_library(PkgConfig::SDL2_IMAGE INCLUDES SDL2 LIBS SDL2_image)
# Emscripten's audio for SDL needs its context resumer, which nothing else pulls in. The names
# start with '$', which no generator passes through a shell unharmed: they come from a file.
sr_web_library(PkgConfig::SDL2_MIXER INCLUDES SDL2 LIBS SDL2_mixer
  LINK_OPTIONS -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-functions.txt)
sr_web_library(PkgConfig::GLES LINK_OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
sr_web_library(PkgConfig::BULLET INCLUDES bullet LIBS BulletDynamics BulletCollision LinearMath)
sr_web_library(OpenSSL::Crypto INCLUDES . LIBS crypto)
sr_web_library(recast INCLUDES recastnavigation LIBS DetourCrowd Detour Recast)
