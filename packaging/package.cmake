# What `cmake --install` puts next to the programs, and the package that
# CPack builds from it: the Debian package (`cpack -G DEB`) on Linux, a zip
# (`cpack -G ZIP`) in a Windows build. Included from the root CMakeLists.txt,
# as CPack reads its settings there.
include(GNUInstallDirs)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "consolenumbers developers")
set(CPACK_PACKAGE_CONTACT "consolenumbers developers <maintainers@consolenumbers.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small console programs on numbers read as text")
set(CPACK_PACKAGE_DESCRIPTION
"Six programs that each read numbers as text and write one answer, byte for
byte: segcross and latticecross decide how two plane segments meet (in
extended reals and in exact integers), gridfill completes a matrix from its
row and column sums, trikind classifies a triangle, primesplit factorises an
integer and quadroots solves a quadratic equation.")
set(CPACK_STRIP_FILES ON)

set(CN_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(CN_PACKAGING_BINARY_DIR ${PROJECT_BINARY_DIR}/packaging)

# Builds `output` (in the build tree) from `source` with the packaging script
# `script`, run as `cmake -DINPUT=source -DOUTPUT=output [ARGN] -P script`; a
# target named `name` makes it part of every build.
function(cn_packaged_file name script source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${source} -DOUTPUT=${output} ${ARGN} -P ${CN_PACKAGING_DIR}/${script}
    DEPENDS ${source} ${CN_PACKAGING_DIR}/${script} VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${output})
endfunction()

# The packages' file times are the sources' (packaging/source_date.cmake.in):
# two builds of the same commit give the same package bytes.
configure_file(${CN_PACKAGING_DIR}/source_date.cmake.in ${CN_PACKAGING_BINARY_DIR}/source_date.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CN_PACKAGING_BINARY_DIR}/source_date.cmake)

if(WIN32)
  # The zip: bin/ with the six programs; doc/ with each manual page as HTML
  # (Windows has no man(1); --help names doc\<program>.html) and the input
  # and output rules that the pages point to, in Windows terms
  # (packaging/windows/input-output.txt); the README for Windows users
  # (docs/windows.md) and LICENSE. Text files, the HTML pages included, get
  # CR LF line ends and the .txt that Windows opens them by. The
  # maintainer scripts are the Debian package's.
  # A page whose Linux sections have Windows counterparts
  # (packaging/windows/<program>.1) shows those; latticecross's shows its
  # Windows working directory where the page names the Debian package's.
  find_program(MANDOC mandoc REQUIRED)
  string(REPLACE "/" "\\" windows_workdir "${LATTICECROSS_WORKDIR}")
  string(REPLACE "\\" "\\e" windows_workdir_roff "${windows_workdir}")
  foreach(program IN LISTS CN_PROGRAMS)
    set(page ${CN_PACKAGING_BINARY_DIR}/${program}.html)
    set(source ${PROJECT_SOURCE_DIR}/man/${program}.1)
    set(windows_sections ${CN_PACKAGING_DIR}/windows/${program}.1)
    set(options -DMANDOC=${MANDOC})
    set(depends ${source} ${CN_PACKAGING_DIR}/manual_html.cmake)
    if(EXISTS ${windows_sections})
      list(APPEND options -DWINDOWS_SECTIONS=${windows_sections})
      list(APPEND depends ${windows_sections})
    endif()
    if(program STREQUAL "latticecross")
      list(APPEND options -DREPLACE=/var/lib/latticecross "-DWITH=${windows_workdir_roff}")
    endif()
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${source} -DOUTPUT=${page} ${options}
              -P ${CN_PACKAGING_DIR}/manual_html.cmake
      DEPENDS ${depends} VERBATIM)
    add_custom_target(${program}_manual_html ALL DEPENDS ${page})
    install(FILES ${page} DESTINATION doc)
    cn_install_record_files(doc/${program}.html)
  endforeach()
  # The README written for Windows users.
  cn_packaged_file(readme_text crlf.cmake ${PROJECT_SOURCE_DIR}/docs/windows.md
                   ${CN_PACKAGING_BINARY_DIR}/README.txt)
  cn_packaged_file(licence_text crlf.cmake ${PROJECT_SOURCE_DIR}/LICENSE
                   ${CN_PACKAGING_BINARY_DIR}/LICENSE.txt)
  cn_packaged_file(input_output_text crlf.cmake ${CN_PACKAGING_DIR}/windows/input-output.txt
                   ${CN_PACKAGING_BINARY_DIR}/input-output.txt)
  install(FILES ${CN_PACKAGING_BINARY_DIR}/README.txt ${CN_PACKAGING_BINARY_DIR}/LICENSE.txt
          DESTINATION .)
  install(FILES ${CN_PACKAGING_BINARY_DIR}/input-output.txt DESTINATION doc)
  cn_install_record_files(README.txt LICENSE.txt doc/input-output.txt)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_GENERATOR ZIP)
  include(CPack)
  return()
endif()

find_program(GZIP gzip REQUIRED)

# Builds `output` as `source` compressed the way Debian wants documentation.
function(cn_compressed_file name source output)
  cn_packaged_file(${name} gzip.cmake ${source} ${output})
endfunction()

# Manual pages, compressed. A page names the documentation installed beside
# it (input-output.md.gz, many-inputs.md.gz) by its path, which the install's prefix decides:
# each page is made when it is installed, with the package's
# /usr/share/doc/consolenumbers read as this install's documentation
# directory.
set(installed_pages ${CN_PACKAGING_BINARY_DIR}/installed-pages)
install(CODE "set(cn_doc_dir [==[${CMAKE_INSTALL_DOCDIR}]==])")
install(CODE [[
  if(NOT IS_ABSOLUTE "${cn_doc_dir}")
    set(cn_doc_dir "${CMAKE_INSTALL_PREFIX}/${cn_doc_dir}")
  endif()
  # In roff, a backslash is \e and a hyphen-minus \-.
  string(REPLACE "\\" "\\e" cn_doc_dir_roff "${cn_doc_dir}")
  string(REPLACE "-" "\\-" cn_doc_dir_roff "${cn_doc_dir_roff}")
]])
foreach(program IN LISTS CN_PROGRAMS)
  set(page ${installed_pages}/${program}.1.gz)
  install(CODE "set(cn_page [==[${page}]==])
set(cn_page_source [==[${PROJECT_SOURCE_DIR}/man/${program}.1]==])
set(cn_gzip_script [==[${CN_PACKAGING_DIR}/gzip.cmake]==])")
  install(CODE [[
    file(READ "${cn_page_source}" text)
    string(REPLACE "/usr/share/doc/consolenumbers/" "${cn_doc_dir_roff}/" text "${text}")
    file(WRITE "${cn_page}.roff" "${text}")
    execute_process(COMMAND "${CMAKE_COMMAND}" "-DINPUT=${cn_page}.roff" "-DOUTPUT=${cn_page}"
                            -P "${cn_gzip_script}" RESULT_VARIABLE status)
    file(REMOVE "${cn_page}.roff")
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "Could not make the manual page ${cn_page} from ${cn_page_source}")
    endif()
  ]])
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  cn_install_record_files(${CMAKE_INSTALL_MANDIR}/man1/${program}.1.gz)
endforeach()

# The licence as Debian's machine-readable copyright file, made from LICENSE
# so that the two cannot differ.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_lines)
set(licence_text "")
set(licence_holder "")
set(in_permission FALSE)
foreach(line IN LISTS licence_lines)
  if(line MATCHES "^Copyright \\(c\\) (.+)$")
    set(licence_holder "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^Permission is hereby granted")
    set(in_permission TRUE)
  endif()
  if(in_permission)
    if(line STREQUAL "")
      string(APPEND licence_text " .\n")
    else()
      string(APPEND licence_text " ${line}\n")
    endif()
  endif()
endforeach()
if(licence_holder STREQUAL "" OR NOT in_permission)
  message(FATAL_ERROR "LICENSE: no copyright line or permission text found")
endif()
file(WRITE ${CN_PACKAGING_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}
Upstream-Contact: consolenumbers developers <maintainers@consolenumbers.invalid>

Files: *
Copyright: ${licence_holder}
License: Expat
${licence_text}")
install(FILES ${CN_PACKAGING_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
cn_install_record_files(${CMAKE_INSTALL_DOCDIR}/copyright)

# The changelog: its newest entry must be this version.
file(STRINGS ${CN_PACKAGING_DIR}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^${PROJECT_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the newest entry is not ${PROJECT_VERSION}: ${changelog_top}")
endif()
cn_compressed_file(changelog ${CN_PACKAGING_DIR}/changelog ${CN_PACKAGING_BINARY_DIR}/changelog.gz)
install(FILES ${CN_PACKAGING_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
cn_install_record_files(${CMAKE_INSTALL_DOCDIR}/changelog.gz)

# The documents the manual pages name by their paths: the rules that all
# programs share, and the ways to spread many inputs over cores and machines.
foreach(doc input-output many-inputs)
  string(REPLACE "-" "_" doc_target ${doc}_doc)
  cn_compressed_file(${doc_target} ${PROJECT_SOURCE_DIR}/docs/${doc}.md
                     ${CN_PACKAGING_BINARY_DIR}/${doc}.md.gz)
  install(FILES ${CN_PACKAGING_BINARY_DIR}/${doc}.md.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  cn_install_record_files(${CMAKE_INSTALL_DOCDIR}/${doc}.md.gz)
endforeach()

# lintian reads its overrides from the Debian package alone: only CPack's
# install puts them in place.
install(CODE "set(cn_lintian_overrides [==[${CN_PACKAGING_DIR}/lintian-overrides]==])")
install(CODE [[
  if(cn_package_staging)
    file(INSTALL "${cn_lintian_overrides}" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/lintian/overrides"
         RENAME consolenumbers)
  endif()
]])
cn_install_record_files(share/lintian/overrides/${PROJECT_NAME})

# Maintainer scripts: the system group and working directory of latticecross.
string(REPLACE "'" "'\\''" CN_LATTICECROSS_WORKDIR_QUOTED "${LATTICECROSS_WORKDIR}")
foreach(script postinst postrm)
  configure_file(${CN_PACKAGING_DIR}/${script}.in ${CN_PACKAGING_BINARY_DIR}/${script} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
endforeach()

set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The programs are linked statically and need nothing at run time; the
# maintainer scripts need addgroup and delgroup.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_DEPENDS adduser)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CN_PACKAGING_BINARY_DIR}/postinst ${CN_PACKAGING_BINARY_DIR}/postrm)
set(CPACK_GENERATOR DEB)
include(CPack)
