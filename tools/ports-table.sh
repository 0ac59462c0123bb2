# Reads cmake/ports.txt, the table of the ports; sourced by the scripts that
# install, build or test them. Columns: port package triplet processor
# multiarch tests emulator (explained in the table).
ports_table=$(dirname "${BASH_SOURCE[0]}")/../cmake/ports.txt

# The ports' names, in the table's order; with an argument, only those whose
# `tests` column says it ("suite" or "programs").
port_names() {
  awk -v tests="${1:-}" '!/^#/ && NF && (tests == "" || $6 == tests) { print $1 }' "$ports_table"
}

# One field of a port's row: package, triplet, processor, multiarch or tests.
port_field() {
  awk -v port="$1" -v field="$2" '
    BEGIN { column["package"] = 2; column["triplet"] = 3; column["processor"] = 4
            column["multiarch"] = 5; column["tests"] = 6 }
    !/^#/ && $1 == port { print $(column[field]); found = 1 }
    END { exit !found }' "$ports_table"
}

# Whether the port's MPFR and GMP are built from Debian's sources
# (tools/port-libraries.sh) rather than installed from the archive.
port_builds_libraries() {
  [[ $(port_field "$1" multiarch) == - ]]
}

# Makes the port's libraries when they come from source; nothing otherwise.
prepare_port_libraries() {
  if port_builds_libraries "$1"; then
    "$(dirname "${BASH_SOURCE[0]}")/port-libraries.sh" "$(port_field "$1" triplet)"
  fi
}
