# The portable zip (ZIP): the folder the installer ships (STAGE) and a short
# LEIA-ME.txt, as the folder NAME inside the archive, to run from wherever it
# is unpacked.
set(work ${ZIP}.d)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/${NAME})
file(COPY ${STAGE}/ DESTINATION ${work}/${NAME})
# Its LEIA-ME.txt (README, VERSION): for Notepad, CR LF and UTF-8 with a byte
# order mark.
file(READ ${README} text)
string(CONFIGURE "${text}" text @ONLY)
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 bom)
file(WRITE ${work}/${NAME}/LEIA-ME.txt "${bom}${text}")
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${NAME}
  WORKING_DIRECTORY ${work} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not make ${ZIP}")
endif()
file(REMOVE_RECURSE ${work})
