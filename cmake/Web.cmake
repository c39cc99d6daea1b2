# The browser build (emcmake cmake): the same game over platform/web, WebGL 2 and Web Audio.
# scripts/web.sh drives it; Data/ comes from a desktop build's content tool.

set(BREEZE_WEB_DATA "" CACHE PATH "The built Data/ folder to pack into the page")
if(NOT IS_DIRECTORY "${BREEZE_WEB_DATA}")
  message(FATAL_ERROR "BREEZE_WEB_DATA must name a built Data/ folder")
endif()

# Debian's header-only libraries, without the rest of /usr/include (its libc is not ours).
set(web_include ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${web_include})
foreach(header /usr/include/tiny_gltf.h /usr/include/nlohmann /usr/include/stb/stb_image.h
               /usr/include/stb/stb_image_write.h)
  get_filename_component(name ${header} NAME)
  if(NOT EXISTS ${web_include}/${name})
    file(CREATE_LINK ${header} ${web_include}/${name} SYMBOLIC)
  endif()
endforeach()

set(web_flags -fexceptions)
add_compile_options(${web_flags})

file(GLOB_RECURSE web_srcs CONFIGURE_DEPENDS
     math/*.cpp platform/*.cpp graphics/*.cpp sound/*.cpp assets/*.cpp app/*.cpp game/*.cpp)
# The desktop's SDL backends and the SDL WAV decoder stay behind.
list(FILTER web_srcs EXCLUDE REGEX ".*/platform/sdl/.*")
list(FILTER web_srcs EXCLUDE REGEX ".*/sound/FwWaveSdl\\.cpp$")
list(APPEND web_srcs ${PROJECT_SOURCE_DIR}/web/ThirdParty.cpp)

include(cmake/ShaderTarget.cmake)

add_executable(game ${web_srcs})
set_target_properties(game PROPERTIES SUFFIX ".js")
add_dependencies(game bz_shaders)
target_include_directories(game PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_include_directories(game SYSTEM PRIVATE ${web_include})
target_compile_definitions(game PRIVATE BREEZE_VERSION="${PROJECT_VERSION}"
                                        BREEZE_INSTALLED_DATA="/Data")
target_link_options(game PRIVATE
  ${web_flags}
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sFORCE_FILESYSTEM=1 "-sEXPORTED_RUNTIME_METHODS=['FS','ccall']"
  -sENVIRONMENT=web -sFETCH=1 -lopenal
  --preload-file "${BREEZE_WEB_DATA}@/Data"
  --exclude-file "*.manifest")
# The content tool rewrites its manifest on every build, so a changed Data/ repacks the page.
set_target_properties(game PROPERTIES LINK_DEPENDS "${BREEZE_WEB_DATA}/.manifest")
