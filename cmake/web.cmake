# The browser build's libraries: web/deps.sh builds them from Debian's source packages
# into SUPERHERO_WEB_DEPS (include/, lib/). They stand in for the desktop's system
# packages under the same target names, so the game's folders build unchanged.
if(NOT SUPERHERO_WEB_DEPS OR NOT EXISTS ${SUPERHERO_WEB_DEPS}/done)
  message(FATAL_ERROR "SUPERHERO_WEB_DEPS must name the folder web/deps.sh printed")
endif()
set(web_include ${SUPERHERO_WEB_DEPS}/include)
set(web_lib ${SUPERHERO_WEB_DEPS}/lib)

# Threads in the browser are web workers on a shared memory (the page is cross-origin
# isolated); exceptions use the JavaScript mode, as the wasm mode lets one escape its catch.
# Coroutines' symmetric transfer needs wasm tail calls.
add_compile_options(-pthread -fexceptions -mtail-call)
add_link_options(-pthread -fexceptions -mtail-call)
# clang warns about other things than g++; the desktop build keeps them errors.
add_compile_options(-Wno-error)
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)

function(web_library name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${ARG_INCLUDES})
  foreach(lib ${ARG_LIBS})
    target_link_libraries(${name} INTERFACE ${web_lib}/lib${lib}.a)
  endforeach()
  target_compile_definitions(${name} INTERFACE ${ARG_DEFINES})
endfunction()

web_library(nlohmann_json::nlohmann_json INCLUDES ${web_include})
web_library(fmt::fmt INCLUDES ${web_include} DEFINES FMT_HEADER_ONLY=1)
web_library(SQLite::SQLite3 INCLUDES ${web_include} LIBS sqlite3)
web_library(PkgConfig::BULLET INCLUDES ${web_include}/bullet
            LIBS BulletDynamics BulletCollision LinearMath)
web_library(recast INCLUDES ${web_include} LIBS DetourCrowd Detour Recast)
# No sockets in a page: remote configuration goes through the browser's fetch.
web_library(PkgConfig::HTTPLIB)
target_link_options(PkgConfig::HTTPLIB INTERFACE -sFETCH=1)
web_library(PkgConfig::SDL2 INCLUDES ${web_include}/SDL2 LIBS SDL2)
web_library(PkgConfig::STB INCLUDES ${web_include})
set(IMGUI_INCLUDE_DIR ${web_include}/imgui)
set(IMGUI_LIBRARY ${web_lib}/libimgui.a)
