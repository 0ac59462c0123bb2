# usage: cmake -DINPUT=file -DOUTPUT=file -P crlf.cmake
# Copies a text file with CR LF line ends, for the Windows zip: Notepad and
# the command prompt's `type` show a file of bare LFs as one long line.
file(READ ${INPUT} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
