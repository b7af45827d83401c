# cmake -DPROGRAM=... -DOPTION=... -DIN=... -DOUT=... -P filter_file.cmake: runs PROGRAM (with the
# one OPTION when given) from IN to OUT, as `PROGRAM OPTION < IN > OUT` would, for any file names.
if(OPTION)
  execute_process(COMMAND ${PROGRAM} ${OPTION} INPUT_FILE ${IN} OUTPUT_FILE ${OUT} RESULT_VARIABLE result)
else()
  execute_process(COMMAND ${PROGRAM} INPUT_FILE ${IN} OUTPUT_FILE ${OUT} RESULT_VARIABLE result)
endif()
if(NOT result EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "${PROGRAM} failed on ${IN}: ${result}")
endif()
