# Shaders are embedded as strings generated from graphics/shaders/: the target bz_shaders
# writes generated/graphics/EmbeddedShaders.h in the build folder.
file(GLOB_RECURSE shader_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/graphics/shaders/*.glsl)
set(shader_out ${CMAKE_BINARY_DIR}/generated/graphics/EmbeddedShaders.h)
add_custom_command(
  OUTPUT ${shader_out}
  COMMAND ${CMAKE_COMMAND} -DOUT=${shader_out} -DSRC_DIR=${PROJECT_SOURCE_DIR}/graphics/shaders
          -P ${PROJECT_SOURCE_DIR}/cmake/EmbedShaders.cmake
  DEPENDS ${shader_srcs} ${PROJECT_SOURCE_DIR}/cmake/EmbedShaders.cmake)
add_custom_target(bz_shaders DEPENDS ${shader_out})
