# Turns a binary file into a C++ source that defines it as a byte array:
#   cmake -DINPUT=<file> -DOUTPUT=<cpp> -DNAME=<function> -DHEADER=<header> -P embed.cmake
# HEADER declares the function, so the definition has its declaration in view.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; do not edit.\n#include \"${HEADER}\"\n\n#include <span>\n\nnamespace {\nconst unsigned char kBytes[] = {\n${bytes}\n};\n}  // namespace\n\nnamespace melvo::audio::cue {\nstd::span<const unsigned char> ${NAME}() { return kBytes; }\n}  // namespace melvo::audio::cue\n")
