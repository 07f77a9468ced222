# cmake -DINPUT=<file> -DOUTPUT=<file> -P CrlfText.cmake: the text with CRLF
# line ends, which every Windows editor shows as lines.
file(READ ${INPUT} Text)
string(REPLACE "\r\n" "\n" Text "${Text}")
string(REPLACE "\n" "\r\n" Text "${Text}")
file(WRITE ${OUTPUT} "${Text}")
