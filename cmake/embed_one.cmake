# Writes one file's bytes as a C++ array: -DIN=file -DOUT=file.cpp -DNAME=symbol
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR len "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" body "${body}")
file(WRITE ${OUT} "// Generated from ${IN}\nextern const unsigned char ${NAME}[] = {\n${body}\n};\nextern const unsigned int ${NAME}_len = ${len};\n")
