# stagesearch from the command line: the jump room is solved, the replay text it writes is
# expanded by replayc and cleared by the runner; the sealed room ends with exit status 1.
set(out ${WORK}/cli_2.replay)
file(REMOVE ${out})
execute_process(COMMAND ${STAGESEARCH} --data ${TREE} --set 1 --stage 2 --seconds 30 --threads 2
                        -o ${out}
                RESULT_VARIABLE rc OUTPUT_VARIABLE so ERROR_VARIABLE se)
if(NOT rc EQUAL 0 OR NOT so MATCHES "result: cleared in")
  message(FATAL_ERROR "stagesearch did not solve the jump room (${rc}): ${so} ${se}")
endif()
file(READ ${out} text)
if(NOT text MATCHES "^# Solution of stage 2 \\(set 1\\): [0-9]+ frames, [1-9][0-9]* jumps, [0-9]+ rope shots, rooms 2. found by stagesearch\\.\n")
  message(FATAL_ERROR "unexpected first line: ${text}")
endif()
execute_process(COMMAND ${REPLAYC} ${out} ${WORK}/cli_2.dat RESULT_VARIABLE rc ERROR_VARIABLE se)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "replayc refused the written solution: ${se}")
endif()
execute_process(COMMAND ${RUNNER} --data ${TREE} --set 1 --stage 2 --replay ${WORK}/cli_2.dat
                RESULT_VARIABLE rc OUTPUT_VARIABLE so)
if(NOT rc EQUAL 0 OR NOT so MATCHES "result: cleared")
  message(FATAL_ERROR "the runner does not clear the written solution: ${so}")
endif()

set(none ${WORK}/cli_4.replay)
file(REMOVE ${none})
execute_process(COMMAND ${STAGESEARCH} --data ${TREE} --set 1 --stage 4 --seconds 30 -o ${none}
                RESULT_VARIABLE rc OUTPUT_VARIABLE so ERROR_VARIABLE se)
if(NOT rc EQUAL 1 OR NOT so MATCHES "result: no solution found" OR EXISTS ${none})
  message(FATAL_ERROR "the sealed room: status ${rc}, ${so} ${se}")
endif()

execute_process(COMMAND ${STAGESEARCH} --data ${TREE} --set 1 --stage 40 -o ${none}
                RESULT_VARIABLE rc OUTPUT_VARIABLE so ERROR_VARIABLE se)
if(NOT rc EQUAL 2 OR NOT se MATCHES "no room file" OR EXISTS ${none})
  message(FATAL_ERROR "a missing room: status ${rc}, ${so} ${se}")
endif()

# The exhaustive search's options: a bad verb, a prefix (it starts from the stage's start), a
# budget of no frames are refused; without the rope the pit room ends with its proof.
foreach(bad "--ban;fly" "--prove;--prefix;${WORK}/cli_2.replay" "--max-frames;0")
  execute_process(COMMAND ${STAGESEARCH} --data ${TREE} --set 1 --stage 3 ${bad}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE so ERROR_VARIABLE se)
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "${bad}: status ${rc} (expected 2): ${so} ${se}")
  endif()
endforeach()
execute_process(COMMAND ${STAGESEARCH} --data ${TREE} --set 1 --stage 3 --no-rope --max-frames 20000000
                RESULT_VARIABLE rc OUTPUT_VARIABLE so ERROR_VARIABLE se)
if(NOT rc EQUAL 1 OR NOT so MATCHES "every reachable state was tried \\(no reachable state touches snack")
  message(FATAL_ERROR "the pit room without the rope: status ${rc}, ${so} ${se}")
endif()

# The search effort: its beam and budget are its own, so search options are refused with it;
# the jump room says the states it expanded to its first clear.
foreach(bad "--effort;--beam;80" "--effort;--no-rope" "--effort;--max-frames;100")
  execute_process(COMMAND ${STAGESEARCH} --data ${TREE} --set 1 --stage 2 ${bad}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE so ERROR_VARIABLE se)
  if(NOT rc EQUAL 2 OR NOT se MATCHES "--effort measures with its own beam")
    message(FATAL_ERROR "${bad}: status ${rc} (expected 2): ${so} ${se}")
  endif()
endforeach()
execute_process(COMMAND ${STAGESEARCH} --data ${TREE} --set 1 --stage 2 --effort --threads 2
                        -o ${WORK}/cli_effort.replay
                RESULT_VARIABLE rc OUTPUT_VARIABLE so ERROR_VARIABLE se)
if(NOT rc EQUAL 0 OR NOT so MATCHES "effort: [1-9][0-9]* states expanded to the first clear \\(beam 40, ")
  message(FATAL_ERROR "the effort of the jump room: status ${rc}, ${so} ${se}")
endif()
