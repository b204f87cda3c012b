# cmake -DSOURCE=<tree> -DVERSION=<x.y.z> -DOUT=<file.cpp> -P BuildVersion.cmake
# The build's version: the project's, then the commit, then a hash of what is not committed, so
# that the same tree gives the same version in every build of it (a replay record checks it).
# OUT is rewritten only when the version changes, so an unchanged tree rebuilds nothing.
set(version "${VERSION}")
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE} rev-parse --short=12 HEAD
    OUTPUT_VARIABLE commit RESULT_VARIABLE failed ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT failed AND commit)
    string(APPEND version "+g${commit}")
    execute_process(COMMAND ${GIT} -C ${SOURCE} status --porcelain --untracked-files=all
      OUTPUT_VARIABLE status ERROR_QUIET)
    execute_process(COMMAND ${GIT} -C ${SOURCE} diff HEAD --no-ext-diff --binary
      OUTPUT_VARIABLE diff ERROR_QUIET)
    if(status OR diff)
      string(SHA1 changes "${status}${diff}")
      string(SUBSTRING "${changes}" 0 10 changes)
      string(APPEND version ".dirty.${changes}")
    endif()
  endif()
endif()
set(text "// Written by BuildVersion.cmake at every build.\n#include \"engine/record/BuildVersion.h\"\n\nnamespace topbin {\nstd::string_view buildVersion() { return \"${version}\"; }\n} // namespace topbin\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
else()
  set(old "")
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
