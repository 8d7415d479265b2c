# Run by CPack after packing (CPACK_POST_BUILD_SCRIPTS). CPack writes the
# debug package's md5sums with the build machine's staging path, so dpkg
# --verify checks none of its files: each .ddeb is unpacked, its md5sums made
# relative to the root (usr/lib/debug/...), its files made 0644 as Debian's
# are (CPack gives a symbol file its binary's 0755, lintian's
# executable-in-usr-lib), and packed again. Its doc folder is a link to the
# main package's, as Debian's debug packages have it: the same changelog and
# licence.
foreach(_package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT _package MATCHES "\\.ddeb$")
    continue()
  endif()
  set(_root "${_package}.mend")
  file(REMOVE_RECURSE "${_root}")
  execute_process(COMMAND dpkg-deb --raw-extract "${_package}" "${_root}" COMMAND_ERROR_IS_FATAL ANY)
  file(READ "${_root}/DEBIAN/md5sums" _sums)
  string(REGEX REPLACE "  [^\n]*/usr/lib/debug/" "  usr/lib/debug/" _sums "${_sums}")
  file(WRITE "${_root}/DEBIAN/md5sums" "${_sums}")
  file(GLOB_RECURSE _symbols "${_root}/usr/lib/debug/*")
  if(_symbols)
    file(CHMOD ${_symbols} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
  execute_process(COMMAND dpkg-deb --field "${_package}" Package OUTPUT_VARIABLE _name
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "-dbgsym$" "" _main "${_name}")
  file(MAKE_DIRECTORY "${_root}/usr/share/doc")
  file(CREATE_LINK "${_main}" "${_root}/usr/share/doc/${_name}" SYMBOLIC)
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build "${_root}" "${_package}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${_root}")
endforeach()
