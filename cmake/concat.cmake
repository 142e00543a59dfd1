# cmake -DOUT=file -DPARTS="a|b|c" -P concat.cmake: writes the parts one after the other.
string(REPLACE "|" ";" PARTS "${PARTS}")
file(WRITE ${OUT} "")
foreach(part ${PARTS})
  file(READ ${part} text)
  file(APPEND ${OUT} "${text}")
endforeach()
