# The Windows packages, made by the default build from the program as built:
# smthreads-<version>-win64.zip (the program, its licence and the README as
# CRLF text) and smthreads-<version>-win64.msi (the same three files in
# Program Files\smthreads, with a Start-menu shortcut), each with its own
# target: package_zip and package_msi.
find_program(SMT_WIXL wixl)
if(NOT SMT_WIXL)
  message(FATAL_ERROR "wixl, which makes the installer, is missing: scripts/install-deps --windows installs it")
endif()

set(SMT_PACKAGE_DIR ${PROJECT_BINARY_DIR}/package)
set(SMT_PACKAGE_BASENAME ${PROJECT_NAME}-${PROJECT_VERSION}-win64)
set(SMT_WINDOWS_ZIP ${SMT_PACKAGE_DIR}/${SMT_PACKAGE_BASENAME}.zip)
set(SMT_WINDOWS_MSI ${SMT_PACKAGE_DIR}/${SMT_PACKAGE_BASENAME}.msi)
# Never to change: Windows knows a later version of the same program by it.
set(SMT_MSI_UPGRADE_CODE 53FC6C17-6D1D-479A-9C32-7E33D6B50DB5)
set(SMT_MSI_MANUFACTURER "smthreads developers")
# The time the stripped program's header carries: that of the commit it is
# built from, so that the same sources give the same bytes.
execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                OUTPUT_VARIABLE SMT_STRIP_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET RESULT_VARIABLE NoCommit)
if(NOT NoCommit EQUAL 0 OR NOT SMT_STRIP_EPOCH MATCHES "^[0-9]+$")
  set(SMT_STRIP_EPOCH 0)
endif()

# Both packages are made from one staged copy of the three files, the
# program stripped; the
# installer also takes the icon from there, as wixl reads relative paths only.
set(Stage ${SMT_PACKAGE_DIR}/stage)
set(Icon ${PROJECT_SOURCE_DIR}/src/app/resources/smthreads.ico)
set(StagedFiles ${Stage}/smthreads.exe ${Stage}/LICENSE.txt ${Stage}/README.txt
                ${Stage}/smthreads.ico)
set(Crlf ${PROJECT_SOURCE_DIR}/cmake/CrlfText.cmake)
add_custom_command(
  OUTPUT ${StagedFiles}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${Stage}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:smthreads> ${Icon} ${Stage}
  # Without its symbols and debug information: a tenth of the size, the same
  # bytes loaded at the same addresses. strip stamps the header with the
  # time it runs unless told one.
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${SMT_STRIP_EPOCH}
          ${CMAKE_STRIP} --strip-all ${Stage}/smthreads.exe
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/LICENSE
          -DOUTPUT=${Stage}/LICENSE.txt -P ${Crlf}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/README.md
          -DOUTPUT=${Stage}/README.txt -P ${Crlf}
  DEPENDS smthreads ${Icon} ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md
          ${Crlf}
  COMMENT "Staging the Windows packages' files")
# One target stages them, so that the two packages never copy at once.
add_custom_target(package_stage DEPENDS ${StagedFiles})

add_custom_command(
  OUTPUT ${SMT_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${SMT_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${SMT_WINDOWS_ZIP} --format=zip -- smthreads.exe
          LICENSE.txt README.txt
  WORKING_DIRECTORY ${Stage}
  DEPENDS ${StagedFiles}
  COMMENT "Packing ${SMT_PACKAGE_BASENAME}.zip")
add_custom_target(package_zip ALL DEPENDS ${SMT_WINDOWS_ZIP})
add_dependencies(package_zip package_stage)

set(SMT_WINDOWS_WXS ${SMT_PACKAGE_DIR}/smthreads.wxs)
set(Wxs ${SMT_WINDOWS_WXS})
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/smthreads.wxs.in ${Wxs} @ONLY)
add_custom_command(
  OUTPUT ${SMT_WINDOWS_MSI}
  COMMAND ${SMT_WIXL} -a x64 -o ${SMT_WINDOWS_MSI} ${Wxs}
  WORKING_DIRECTORY ${SMT_PACKAGE_DIR}
  DEPENDS ${StagedFiles} ${Wxs}
  COMMENT "Building ${SMT_PACKAGE_BASENAME}.msi")
add_custom_target(package_msi ALL DEPENDS ${SMT_WINDOWS_MSI})
add_dependencies(package_msi package_stage)
