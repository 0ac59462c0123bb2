# The install's own record, and the `uninstall` target that reads it.
#
# `cmake --install` writes install_manifest.txt, but so does every `cpack`
# run of the same build tree, with the package's paths (/usr/bin/... for the
# Debian package): removing what that file lists after a cpack run would
# remove the package's programs. So each `cmake --install` also appends what
# it put in place to a record of its own, `install_record.txt` in the build
# tree, which only `cmake --install` writes and only `uninstall` empties:
#
#   file /usr/local/bin/segcross      a file the install put there
#   dir /usr/local/share/doc/consolenumbers   a directory it created
#
# Paths are as written on disk, DESTDIR included. CPack installs into a
# staging directory below `_CPack_Packages` (given as DESTDIR for the Debian
# package, as the prefix for the zip); such an install is not recorded.
#
# Include this file before any install() rule and call
# cn_install_record_finish() after the last one: the first rule notes which
# of the install's directories are missing, the last writes the record. The
# install's directories are those that `cn_install_record_directories` names
# (relative to the prefix); one that the install creates is removed again
# by `uninstall` when it is empty, one that was there before is left alone.

set(CN_INSTALL_RECORD ${PROJECT_BINARY_DIR}/install_record.txt)

install(CODE [[
  set(cn_recorded_install TRUE)
  if("$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" MATCHES "/_CPack_Packages/")
    set(cn_recorded_install FALSE)
  endif()
  set(cn_install_missing_directories "")
]])

# Adds the directories (relative to the prefix) that the install puts files
# in, with their parents up to the prefix, to those whose creation the
# record notes.
function(cn_install_record_directories)
  set(directories "")
  foreach(directory IN LISTS ARGN)
    while(NOT directory STREQUAL "" AND NOT directory STREQUAL ".")
      list(APPEND directories "${directory}")
      get_filename_component(directory "${directory}" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES directories)
  install(CODE "set(cn_install_directories [==[${directories}]==])")
  install(CODE [[
    foreach(directory IN LISTS cn_install_directories)
      set(path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${directory}")
      if(NOT IS_DIRECTORY "${path}")
        list(APPEND cn_install_missing_directories "${path}")
      endif()
    endforeach()
  ]])
endfunction()

function(cn_install_record_finish)
  install(CODE "set(cn_install_record [==[${CN_INSTALL_RECORD}]==])")
  install(CODE [[
    if(cn_recorded_install)
      set(lines "")
      foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
        # Debian's staging aside, the manifest names files without DESTDIR.
        string(APPEND lines "file $ENV{DESTDIR}${file}\n")
      endforeach()
      foreach(directory IN LISTS cn_install_missing_directories)
        if(IS_DIRECTORY "${directory}")
          string(APPEND lines "dir ${directory}\n")
        endif()
      endforeach()
      file(APPEND "${cn_install_record}" "${lines}")
      message(STATUS "Recorded for `--target uninstall`: ${cn_install_record}")
    endif()
  ]])
  add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -DRECORD=${CN_INSTALL_RECORD} -P ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
    COMMENT "Removing what `cmake --install` put in place (${CN_INSTALL_RECORD})"
    VERBATIM)
endfunction()
