#!/usr/bin/env bash
# A compiler launcher that compiles with another compiler than the build's:
#   other-compiler.sh <compiler> [<launcher> <its arguments>...] -- <the build's compiler> <arguments>
# The build's compiler is dropped and <compiler> takes its arguments, run by
# the launcher (the compiler cache) when one is given.
compiler=$1
shift
launcher=()
while (($#)) && [[ $1 != -- ]]; do
  launcher+=("$1")
  shift
done
# The separator and the build's own compiler.
shift 2
exec "${launcher[@]}" "$compiler" "$@"
