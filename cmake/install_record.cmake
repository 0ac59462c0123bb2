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
#   saved /usr/local/bin/segcross     a file that was there before, which the
#                                     install replaced: its copy lies at the
#                                     same path below install_saved/ in the
#                                     build tree, and `uninstall` puts it back
#
# Paths are as written on disk, DESTDIR included. CPack installs into a
# staging directory below `_CPack_Packages` (given as DESTDIR for the Debian
# package, as the prefix for the zip); such an install is not recorded, and
# only it gets the files that belong to the package alone
# (`cn_package_staging` is true while it runs).
#
# Include this file before any install() rule and call
# cn_install_record_finish() after the last one: the first rule notes which
# of the install's directories are missing and keeps a copy of each file the
# install would replace, the last writes the record. The install's
# directories are those that `cn_install_record_directories` names, its
# files those that `cn_install_record_files` names (both relative to the
# prefix). A directory that the install creates is removed again by
# `uninstall` when it is empty, one that was there before is left alone. An
# install that puts a file in place which no one named fails, after writing
# the record: a file it replaced there would have been lost.

set(CN_INSTALL_RECORD ${PROJECT_BINARY_DIR}/install_record.txt)
set(CN_INSTALL_SAVED ${PROJECT_BINARY_DIR}/install_saved)
set(CN_INSTALL_FILES_LIST ${PROJECT_BINARY_DIR}/install_files.cmake)

install(CODE "set(cn_install_record [==[${CN_INSTALL_RECORD}]==])
set(cn_install_saved [==[${CN_INSTALL_SAVED}]==])
include([==[${CN_INSTALL_FILES_LIST}]==])")
install(CODE [[
  set(cn_package_staging FALSE)
  if("$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" MATCHES "/_CPack_Packages/")
    set(cn_package_staging TRUE)
  endif()
  set(cn_install_missing_directories "")
  set(cn_install_replaced "")
  if(NOT cn_package_staging)
    # What earlier installs of this build tree put in place is ours to
    # replace; anything else at one of our paths is kept.
    set(ours "")
    if(EXISTS "${cn_install_record}")
      file(STRINGS "${cn_install_record}" lines REGEX "^file /")
      foreach(line IN LISTS lines)
        string(SUBSTRING "${line}" 5 -1 path)
        list(APPEND ours "${path}")
      endforeach()
    endif()
    foreach(file IN LISTS cn_install_files)
      set(path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${file}")
      list(FIND ours "${path}" index)
      if((EXISTS "${path}" OR IS_SYMLINK "${path}") AND NOT IS_DIRECTORY "${path}" AND index EQUAL -1)
        get_filename_component(parent "${path}" DIRECTORY)
        file(COPY "${path}" DESTINATION "${cn_install_saved}${parent}")
        list(APPEND cn_install_replaced "${path}")
        message(NOTICE "Warning: replacing ${path}, which this install did not put there; `uninstall` puts it back")
      endif()
    endforeach()
  endif()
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

# Names files (relative to the prefix; generator expressions such as
# $<TARGET_FILE_NAME:...> allowed) that an install() rule puts in place.
function(cn_install_record_files)
  set_property(GLOBAL APPEND PROPERTY CN_INSTALL_FILES ${ARGN})
endfunction()

function(cn_install_record_finish)
  get_property(files GLOBAL PROPERTY CN_INSTALL_FILES)
  file(GENERATE OUTPUT ${CN_INSTALL_FILES_LIST}
       CONTENT "set(cn_install_files [==[${files}]==])\n")
  install(CODE [[
    set(unnamed "")
    foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
      string(FIND "${file}" "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/" staged)
      if(staged EQUAL 0)
        file(RELATIVE_PATH relative "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" "${file}")
      else()
        file(RELATIVE_PATH relative "${CMAKE_INSTALL_PREFIX}" "${file}")
      endif()
      list(FIND cn_install_files "${relative}" index)
      if(index EQUAL -1)
        list(APPEND unnamed "${file}")
      endif()
    endforeach()
    if(NOT cn_package_staging)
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
      foreach(path IN LISTS cn_install_replaced)
        string(APPEND lines "saved ${path}\n")
      endforeach()
      file(APPEND "${cn_install_record}" "${lines}")
      message(STATUS "Recorded for `--target uninstall`: ${cn_install_record}")
    endif()
    if(NOT unnamed STREQUAL "")
      list(JOIN unnamed ", " unnamed)
      message(FATAL_ERROR "The install put files in place that no cn_install_record_files() names, "
                          "so a file it replaced there was not kept: ${unnamed}")
    endif()
  ]])
  add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -DRECORD=${CN_INSTALL_RECORD} -DSAVED=${CN_INSTALL_SAVED}
            -P ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
    COMMENT "Removing what `cmake --install` put in place (${CN_INSTALL_RECORD})"
    VERBATIM)
endfunction()
