# Writes OUTPUT, a C++ file defining SYMBOL (the bytes of INPUT) and SYMBOL##Size.
file(READ "${INPUT}" Hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," Bytes "${Hex}")
file(WRITE "${OUTPUT}"
  "#include <cstddef>\n#include <cstdint>\n"
  "extern const std::uint8_t ${SYMBOL}[];\nextern const std::size_t ${SYMBOL}Size;\n"
  "const std::uint8_t ${SYMBOL}[] = {${Bytes}};\n"
  "const std::size_t ${SYMBOL}Size = sizeof ${SYMBOL};\n")
