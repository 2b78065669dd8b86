# Proves that includes run only downward: for each part in PARTS, its probe
# with a header of its own must build and its probe with a header of the
# part above must fail, for want of that header.
#   cmake -DBUILD_DIR=... -DPARTS="ruvo_base;ruvo_lang;..." -P check_layers.cmake
foreach(part ${PARTS})
  execute_process(
    COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${part}_own_probe
    RESULT_VARIABLE own_result OUTPUT_VARIABLE own_output
    ERROR_VARIABLE own_output)
  if(NOT own_result EQUAL 0)
    message(FATAL_ERROR "${part}: its own header does not build:\n${own_output}")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${part}_upward_probe
    RESULT_VARIABLE upward_result OUTPUT_VARIABLE upward_output
    ERROR_VARIABLE upward_output)
  if(upward_result EQUAL 0)
    message(FATAL_ERROR "${part}: a header of the part above it builds")
  endif()
  if(NOT upward_output MATCHES "No such file or directory")
    message(FATAL_ERROR
      "${part}: the upward probe failed for another reason:\n${upward_output}")
  endif()
  message(STATUS "${part}: own header builds, the part above is out of reach")
endforeach()
