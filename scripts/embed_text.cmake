# Writes a C++ source that holds a text file as a string view, so that a file the program writes
# out (the web page's script) can be kept and checked as a file of its own.
#   cmake -DINPUT=file -DOUTPUT=source.cpp -DHEADER=output/x.h -DNAME=output::kName -P embed_text.cmake
file(READ "${INPUT}" content)
string(FIND "${content}" ")necview_text\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the raw string's delimiter")
endif()
string(REGEX MATCH "^(.*)::([^:]*)$" _ "${NAME}")
set(name_space "${CMAKE_MATCH_1}")
set(name "${CMAKE_MATCH_2}")
file(WRITE "${OUTPUT}.tmp"
  "// Made at build time from ${INPUT}; edit that file instead.\n"
  "#include \"${HEADER}\"\n\n"
  "namespace ${name_space} {\n\n"
  "const std::string_view ${name} = R\"necview_text(${content})necview_text\";\n\n"
  "}  // namespace ${name_space}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
