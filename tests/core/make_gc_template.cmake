# Makes the template installation of the business-level tests with gc-createdb:
#   cmake -DPROG=<gc-createdb> -DROOT=<folder> -P make_gc_template.cmake
file(REMOVE_RECURSE ${ROOT})
execute_process(COMMAND ${PROG} ${ROOT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gc-createdb failed (${rc})")
endif()
