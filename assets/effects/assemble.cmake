# cmake -DOUTPUT=<file> -DPARTS=<part>|<part>... -P assemble.cmake
# Writes the parts one after the other into the output file.
string(REPLACE "|" ";" parts "${PARTS}")
set(text "")
foreach(part IN LISTS parts)
    file(READ "${part}" content)
    string(APPEND text "${content}")
endforeach()
file(WRITE "${OUTPUT}" "${text}")
