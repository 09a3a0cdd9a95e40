# stagecheck from the command line, judged against lists of known failures: a list that says
# what fails passes; a new failure, a listed check that passes now, a line for a check that
# does not run and a bad line each fail, and the output names them.
set(base "1-3 own-room uncleared the fixture has no solution\n1-3 route open nothing to compare with\n")
function(run_check name list expect_rc expect_out)
  file(WRITE ${WORK}/${name}.txt "${list}")
  execute_process(COMMAND ${STAGECHECK} --stages ${STAGES} --data ${TREE} --known ${WORK}/${name}.txt
                          --out ${WORK}/found-${name} 1-3
                  RESULT_VARIABLE rc OUTPUT_VARIABLE so ERROR_VARIABLE se)
  if(NOT rc EQUAL ${expect_rc} OR NOT "${so}${se}" MATCHES "${expect_out}")
    message(FATAL_ERROR "${name}: status ${rc} (expected ${expect_rc}), output:\n${so}${se}")
  endif()
endfunction()

run_check(agrees "${base}" 0 "1-3 rope pass: proven: no solution: every reachable state was tried.*ok: 4 results, 0 disagree")
run_check(new_failure "1-3 route open nothing to compare with\n" 1
          "FAIL 1-3 own-room: uncleared: no solution; mend the stage, or list it")
run_check(stale "${base}1-3 rope cleared the pit was once narrow\n" 1
          "FAIL 1-3 rope: passes now .*line 3 lists it as cleared: take the line off")
run_check(not_run "${base}1-3 verb:jump open not proven\n" 1
          "FAIL known-failures.txt line 3: 1-3 verb:jump is listed, but that check does not run")
run_check(bad_line "1-3 rope\n" 2 "line 1: expected 'SET-N CHECK OUTCOME reason'")

# A stage that is not there, a bad option, a list that cannot be read.
foreach(bad "1-30" "--proof-frames;0;1-3" "--known;${WORK}/no-such-list.txt;1-3")
  execute_process(COMMAND ${STAGECHECK} --stages ${STAGES} --data ${TREE} ${bad}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE so ERROR_VARIABLE se)
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "${bad}: status ${rc} (expected 2): ${so} ${se}")
  endif()
endforeach()
