# Run by cpack between staging the install tree and building the package:
# strips the programs and compresses the manual pages as Debian wants them,
# and adds what only the package carries (copyright, changelog, lintian
# overrides).
set(Staged ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(Doc ${Staged}/share/doc/${CPACK_PACKAGE_NAME})
set(Readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

function(smt_copy Input Output)
  file(COPY_FILE ${Input} ${Output})
  file(CHMOD ${Output} PERMISSIONS ${Readable})
endfunction()

# gzip -9n: smallest, and without a name or time stamp, so the same input
# always gives the same bytes.
function(smt_gzip Input Output)
  execute_process(COMMAND gzip -9nc ${Input} OUTPUT_FILE ${Output} RESULT_VARIABLE Failed)
  if(Failed)
    message(FATAL_ERROR "gzip ${Input} failed")
  endif()
  file(CHMOD ${Output} PERMISSIONS ${Readable})
endfunction()

file(STRINGS ${CPACK_SMT_DEBIAN_DIR}/changelog Newest LIMIT_COUNT 1)
if(NOT Newest MATCHES "^${CPACK_PACKAGE_NAME} \\(${CPACK_PACKAGE_VERSION}\\) ")
  message(FATAL_ERROR "The newest entry of ${CPACK_SMT_DEBIAN_DIR}/changelog is not version "
                      "${CPACK_PACKAGE_VERSION}: ${Newest}")
endif()

file(MAKE_DIRECTORY ${Doc} ${Staged}/share/lintian/overrides)
smt_copy(${CPACK_SMT_DEBIAN_DIR}/copyright ${Doc}/copyright)
# A version without a Debian revision makes a native package: changelog.gz.
smt_gzip(${CPACK_SMT_DEBIAN_DIR}/changelog ${Doc}/changelog.gz)
smt_copy(${CPACK_SMT_DEBIAN_DIR}/smthreads.lintian-overrides
         ${Staged}/share/lintian/overrides/${CPACK_PACKAGE_NAME})

file(GLOB ManPages ${Staged}/share/man/man*/*.[1-9])
foreach(Page IN LISTS ManPages)
  smt_gzip(${Page} ${Page}.gz)
  file(REMOVE ${Page})
endforeach()

# Symbols and debug information go; the program keeps its fixed image base,
# which is in its program headers, not in what strip removes.
file(GLOB Programs ${Staged}/bin/*)
foreach(Program IN LISTS Programs)
  execute_process(COMMAND ${CPACK_SMT_STRIP} --remove-section=.comment --remove-section=.note
                          ${Program} RESULT_VARIABLE Failed)
  if(Failed)
    message(FATAL_ERROR "strip ${Program} failed")
  endif()
endforeach()
