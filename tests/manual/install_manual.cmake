# Installs the manual component of the build into OUT, as the package does, and checks the
# installed page: cmake -DBUILD=... -DCHECK=... -DPYTHON=... -DOUT=... -P install_manual.cmake
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --component manual --prefix ${OUT}
                RESULT_VARIABLE installed)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "the manual did not install")
endif()
set(page ${OUT}/share/doc/tankvista/manual)
execute_process(COMMAND ${PYTHON} ${CHECK} ${page} RESULT_VARIABLE checked)
if(NOT checked EQUAL 0)
  message(FATAL_ERROR "the installed manual in ${page} is not whole")
endif()
