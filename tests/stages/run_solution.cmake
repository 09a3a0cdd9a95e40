# Expands one solution replay and plays it in the headless runner; fails unless it clears.
set(dat ${WORK}/solution_${SET}_${STAGE}.dat)
execute_process(COMMAND ${REPLAYC} ${REPLAY} ${dat} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "replayc failed on ${REPLAY}: ${err}")
endif()
execute_process(COMMAND ${RUNNER} --data ${GAME_DIR} --set ${SET} --stage ${STAGE} --replay ${dat}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "stage ${SET}-${STAGE} is not cleared by its solution: ${out} ${err}")
endif()
