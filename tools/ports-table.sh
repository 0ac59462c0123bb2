# Reads cmake/ports.txt, the table of the ports; sourced by the scripts that
# install, build or test them. Columns: port package triplet processor
# libraries tests emulator (explained in the table).
ports_table=$(dirname "${BASH_SOURCE[0]}")/../cmake/ports.txt

# The ports' names, in the table's order; with arguments, only those whose
# `tests` column says one of them ("suite", "programs" or "ports").
port_names() {
  awk -v tests=" $* " '!/^#/ && NF && (tests == "  " || index(tests, " " $6 " ")) { print $1 }' "$ports_table"
}

# One field of a port's row: package, triplet, processor, libraries or tests.
port_field() {
  awk -v port="$1" -v field="$2" '
    BEGIN { column["package"] = 2; column["triplet"] = 3; column["processor"] = 4
            column["libraries"] = 5; column["tests"] = 6 }
    !/^#/ && $1 == port { print $(column[field]); found = 1 }
    END { exit !found }' "$ports_table"
}

# Whether the port's MPFR and GMP are put in build/port-libraries by
# tools/port-libraries.sh ("archive" or "source") rather than installed as
# multiarch packages.
port_keeps_own_libraries() {
  [[ $(port_field "$1" libraries) =~ ^(archive|source)$ ]]
}

# Makes the port's own libraries where it keeps them; nothing otherwise.
prepare_port_libraries() {
  if port_keeps_own_libraries "$1"; then
    "$(dirname "${BASH_SOURCE[0]}")/port-libraries.sh" "$1"
  fi
}
