# The end-to-end scripts on the Windows program under wine: the same scripts
# as on Linux, the program started through wine-run on the prefix's display,
# driven by real X input and read back through the clipboard.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(E2eDir ${CMAKE_CURRENT_SOURCE_DIR}/e2e)
set(E2eScreenshots ${CMAKE_CURRENT_BINARY_DIR}/screenshots)
# Where a window's client area begins, which only the system knows.
add_executable(smt_client_origin e2e/ClientOrigin.cpp)
target_link_options(smt_client_origin PRIVATE -municode)
set(WineE2eEnvironment "SMT_WINE_RUN=${WineRun}" "SMT_EMULATOR=${WineRun} --own-display"
                       "SMT_WINE_CLIENT_ORIGIN=$<TARGET_FILE:smt_client_origin>")

function(smt_add_wine_e2e_test Name Script)
  add_test(NAME ${Name} COMMAND ${Python3_EXECUTABLE} ${E2eDir}/${Script} ${ARGN}
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${Name} PROPERTIES TIMEOUT 300 LABELS e2e SKIP_RETURN_CODE 77
                       ENVIRONMENT "${WineE2eEnvironment}" FIXTURES_REQUIRED wine_display
                       RESOURCE_LOCK wine_display)
endfunction()

set(WineProgram --binary $<TARGET_FILE:smthreads> --screenshots ${E2eScreenshots})
smt_add_wine_e2e_test(e2e_info info_test.py ${WineProgram})
smt_add_wine_e2e_test(e2e_pass_lines pass_lines_test.py ${WineProgram} --span-outliers 0.2)
foreach(Input mouse keyboard)
  smt_add_wine_e2e_test(e2e_commands_${Input} commands_test.py ${WineProgram} ${Input})
endforeach()
foreach(State idle timers_100 held)
  smt_add_wine_e2e_test(e2e_shutdown_${State} shutdown_test.py ${WineProgram} ${State})
endforeach()

# A test build of the program whose thread creation fails when asked to, so
# that a real click raises the error box; it is never packaged.
add_executable(smthreads_fault ${PROJECT_SOURCE_DIR}/src/app/main.cpp e2e/FaultSeam.cpp)
target_link_libraries(smthreads_fault PRIVATE smt_app smt_platform)
# The same program apart from the seam: its manifest asks for the same
# controls.
target_sources(smthreads_fault PRIVATE ${PROJECT_BINARY_DIR}/src/app/smthreads.rc)
set_target_properties(smthreads_fault PROPERTIES WIN32_EXECUTABLE ON)
smt_add_wine_e2e_test(e2e_error_box error_box_test.py --binary $<TARGET_FILE:smthreads_fault>
                      --screenshots ${E2eScreenshots})
# The end of the session (the user logs off), and another program's request
# to close it, end it as the close box does.
foreach(State idle timers_100)
  smt_add_wine_e2e_test(e2e_end_session_${State} shutdown_test.py ${WineProgram} ${State}
                        --by end-session)
  smt_add_wine_e2e_test(e2e_taskkill_${State} shutdown_test.py ${WineProgram} ${State}
                        --by taskkill)
endforeach()

# A denser screen, set as Windows sets it, in a wine prefix of the test's
# own, since the setting holds for every program of a prefix.
add_test(NAME e2e_density COMMAND ${Python3_EXECUTABLE} ${E2eDir}/density_test.py
         --binary $<TARGET_FILE:smthreads> --wine-run ${WineRun}
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(e2e_density PROPERTIES TIMEOUT 300 LABELS e2e)
