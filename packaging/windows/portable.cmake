# The portable zip (ZIP): the folder the installer ships (STAGE), as the
# folder NAME inside the archive, to run from wherever it is unpacked.
set(work ${ZIP}.d)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/${NAME})
file(COPY ${STAGE}/ DESTINATION ${work}/${NAME})
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${NAME}
  WORKING_DIRECTORY ${work} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not make ${ZIP}")
endif()
file(REMOVE_RECURSE ${work})
