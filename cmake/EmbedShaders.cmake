# Turns every graphics/shaders/*.glsl into a raw string constant named after the file.
# A line `#include "NAME.glsl"` is replaced by graphics/shaders/include/NAME.glsl, so the
# constant blocks shared by several programs are declared once.
file(GLOB files ${SRC_DIR}/*.glsl)
list(SORT files)
set(text "#pragma once\n// Generated from graphics/shaders; do not edit.\nnamespace fw::shaders {\n")
foreach(f ${files})
  get_filename_component(name ${f} NAME_WE)
  file(READ ${f} body)
  while(body MATCHES "#include \"([A-Za-z0-9_]+\\.glsl)\"\n")
    set(inc ${CMAKE_MATCH_1})
    file(READ ${SRC_DIR}/include/${inc} inc_body)
    string(REPLACE "#include \"${inc}\"\n" "${inc_body}" body "${body}")
  endwhile()
  string(APPEND text "inline constexpr const char* ${name} = R\"GLSL(${body})GLSL\";\n")
endforeach()
string(APPEND text "}  // namespace fw::shaders\n")
file(WRITE ${OUT}.tmp "${text}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
