# shellcheck shell=bash
# Real engines for the recipes of docs/many-inputs.md, sourced by their
# tests (bash): an sshd per "host" on 127.0.0.1 and 127.0.0.2, and a
# single-node Slurm (munged, slurmctld, slurmd). Each has its own keys,
# configuration, ports, state and logs under the test's work directory,
# listens on loopback only, and is stopped by its process id when the test
# ends, however it ends (but SIGKILL). What the daemons started in turn
# (ssh sessions and shared connections, Slurm's step daemons and jobs) is
# found by its parentage, environment, directory or open files
# (engines_our_pids), and stopped by its process id too.
#
#   engines_begin WORK BUILD   the work directory (created, emptied) and the
#                              build tree whose programs the hosts run
#   engines_start_sshd NAME ADDRESS HOME
#                              one host: `ssh NAME` (through $PARALLEL_SSH /
#                              $ENGINES_SSH) runs commands there, in HOME
#   engines_start_slurm        2 CPUs, one node; exports SLURM_CONF
#   engines_end                everything stopped, and checked to be gone
#   engines_recipe REGEX DOCUMENT
#                              prints the first fenced block of DOCUMENT
#                              that has a line matching REGEX
#
# Slurm needs root (munged runs as user munge, slurmd starts each job as
# its user): a test run by another user is skipped (77) and says why,
# except where CI is set in the environment. sshd runs as any user, who
# then logs in as themselves. A daemon that does not start fails the test,
# with its log.

engines_pids=()
engines_tag=""
engines_work=""

engines_log() { echo "engines: $*" >&2; }

# A free TCP port on ADDRESS (the daemon binds it just after; a port taken
# meanwhile makes the start fail with the daemon's log).
engines_free_port() {
  python3 -c 'import socket, sys
s = socket.socket()
s.bind((sys.argv[1], 0))
print(s.getsockname()[1])' "$1"
}

# Waits until something listens on ADDRESS:PORT, at most SECONDS, while the
# process PID lives.
engines_wait_port() {
  local address=$1 port=$2 pid=$3 seconds=$4 deadline
  deadline=$((SECONDS + seconds))
  while ((SECONDS < deadline)); do
    kill -0 "$pid" 2>/dev/null || return 1
    if python3 -c 'import socket, sys
socket.create_connection((sys.argv[1], int(sys.argv[2])), 1).close()' "$address" "$port" 2>/dev/null; then
      return 0
    fi
    sleep 0.2
  done
  return 1
}

# A daemon that did not start: its log, and the test fails.
engines_start_failed() {
  local what=$1 log=$2
  engines_log "$what did not start; its log ($log):"
  sed 's/^/    /' "$log" >&2 2>/dev/null || true
  exit 1
}

engines_begin() {
  engines_work=$1
  local build=$2 program
  rm -rf "$engines_work"
  # bin: the programs, on every PATH; hostbin: what a test puts before
  # them on its hosts only.
  mkdir -p "$engines_work/bin" "$engines_work/hostbin"
  engines_work=$(cd "$engines_work" && pwd)
  engines_tag=CN_ENGINES_$$_$RANDOM
  export CN_ENGINES_TAG=$engines_tag
  for program in primesplit gridfill segcross trikind quadroots; do
    ln -s "$build/$program/$program" "$engines_work/bin/$program"
  done
  export PATH=$engines_work/bin:$PATH
  trap 'engines_end; exit 130' INT
  trap 'engines_end; exit 143' TERM
  trap 'engines_end; exit 129' HUP
  trap 'status=$?; engines_end || status=1; exit $status' EXIT
}

# This test's processes besides its own shell: the daemons it started and
# all they started, found however they left the tree. The daemons' own
# titles overwrite their environment (sshd, ssh's connection sharing,
# Slurm's step daemons), so a process is the test's if it descends from a
# daemon it started (DAEMON PIDS), carries the tag in its environment,
# works in a directory of the test's (WORK DIRECTORIES) or holds one of
# their files open. The test's shell, and the processes between it and
# this scan, are left out.
engines_our_pids() {
  python3 - "$$" "$engines_tag" "${engines_pids[*]}" "$engines_work" \
    ${engines_ssh_sockets:+"$engines_ssh_sockets"} ${engines_munge_temporary:+"$engines_munge_temporary"} <<'PY'
import os, sys
shell, tag, daemons, directories = int(sys.argv[1]), sys.argv[2].encode(), sys.argv[3].split(), sys.argv[4:]
inside = lambda path: any(path == d or path.startswith(d + "/") for d in directories)
parents, found = {}, set()
for entry in os.listdir("/proc"):
    if not entry.isdigit():
        continue
    pid = int(entry)
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        if fields[0] == "Z":
            continue
        parents[pid] = int(fields[1])
        with open("/proc/%d/environ" % pid, "rb") as f:
            if b"CN_ENGINES_TAG=" + tag in f.read().split(b"\0"):
                found.add(pid)
        if inside(os.readlink("/proc/%d/cwd" % pid)):
            found.add(pid)
        for fd in os.listdir("/proc/%d/fd" % pid):
            if inside(os.readlink("/proc/%d/fd/%s" % (pid, fd))):
                found.add(pid)
                break
    except OSError:
        pass
roots = {int(p) for p in daemons}
for pid in parents:
    chain, p = set(), pid
    while p in parents and p not in chain:
        chain.add(p)
        if p in roots:
            found.add(pid)
        p = parents[p]
exclude, p = {shell}, os.getpid()
while p in parents or p == os.getpid():
    exclude.add(p)
    if p == shell or p not in parents:
        break
    p = parents[p]
print("\n".join(str(p) for p in sorted(found - exclude)))
PY
}

# A process's state letter (R, S, Z...), from /proc: procps may be missing.
engines_state() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  stat=${stat##*) }
  echo "${stat%% *}"
}

engines_stop_pids() {
  local pid deadline
  (($#)) || return 0
  kill -TERM "$@" 2>/dev/null || true
  deadline=$((SECONDS + 10))
  for pid in "$@"; do
    # (A zombie is stopped: kill -0 would still find it.)
    while kill -0 "$pid" 2>/dev/null && [[ $(engines_state "$pid") != Z ]] &&
      ((SECONDS < deadline)); do
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
  done
}

engines_end() {
  [[ -n $engines_tag ]] || return 0
  trap - INT TERM HUP EXIT
  local pid left=() status=0 socket deadline
  # Slurm's jobs first, so that no step daemon starts after its node stops.
  if [[ -n ${SLURM_CONF-} && -f ${SLURM_CONF-} ]]; then
    timeout 10 scancel --quiet --user "$(id -un)" 2>/dev/null || true
    deadline=$((SECONDS + 15))
    while [[ -n $(timeout 5 squeue -h -o %i 2>/dev/null) ]] && ((SECONDS < deadline)); do sleep 0.3; done
  fi
  # ssh's shared connections, which would outlive the sshd they talk to.
  for socket in ${engines_ssh_sockets:+"$engines_ssh_sockets"/*}; do
    [[ -S $socket ]] && ssh -S "$socket" -O exit engines-host >/dev/null 2>&1 || true
  done
  mapfile -t left < <(engines_our_pids)
  engines_stop_pids "${engines_pids[@]}" "${left[@]}"
  sleep 0.2
  mapfile -t left < <(engines_our_pids)
  engines_stop_pids "${left[@]}"
  for pid in $(engines_our_pids); do
    engines_log "process $pid did not stop: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
    status=1
  done
  engines_pids=()
  engines_tag=""
  [[ -z ${engines_munge_temporary-} ]] || rm -rf "$engines_munge_temporary"
  [[ -z ${engines_ssh_sockets-} ]] || rm -rf "$engines_ssh_sockets"
  return $status
}

# Whether this run may start daemons that act as other users; if not, the
# test says why and ends as skipped (77), except in CI.
engines_need_root() {
  if [[ $(id -u) -ne 0 ]]; then
    if [[ -n ${CI-} ]]; then
      engines_log "$1 needs root, and CI runs as root"
      exit 1
    fi
    echo "SKIP: $1 needs root ($2)"
    exit 77
  fi
}

# ssh's client settings for this test's hosts: one file, given to parallel
# (PARALLEL_SSH) and rsync through it, and the hosts' keys known.
engines_ssh_setup() {
  local work=$engines_work/ssh
  [[ -d $work ]] && return 0
  mkdir -p "$work"
  ssh-keygen -q -t ed25519 -N '' -C engines-user -f "$work/user_key"
  ssh-keygen -q -t ed25519 -N '' -C engines-host -f "$work/host_key"
  cp "$work/user_key.pub" "$work/authorized_keys"
  : >"$work/known_hosts"
  # One connection a host, shared by the many ssh and rsync commands of a
  # job (a login costs about a second of processor time on a loaded
  # 2-core machine). Its socket's path must be short: a directory in /tmp.
  engines_ssh_sockets=$(mktemp -d /tmp/cn-ssh-XXXXXX)
  cat >"$work/config" <<EOF
Host *
  ControlMaster auto
  ControlPath $engines_ssh_sockets/%C
  ControlPersist 60
EOF
  export ENGINES_SSH="ssh -F $work/config"
  export PARALLEL_SSH=$ENGINES_SSH
}

engines_start_sshd() {
  local name=$1 address=$2 home=$3 port work pid user
  if [[ $(id -u) -eq 0 ]]; then
    # sshd's privilege separation needs this empty directory, which the
    # system's start of sshd makes; nothing else of the system's sshd is used.
    mkdir -p -m 0755 /run/sshd
  fi
  engines_ssh_setup
  work=$engines_work/ssh
  user=$(id -un)
  port=$(engines_free_port "$address")
  mkdir -p "$home"
  # The host's login: its own home and the programs installed there, then
  # the command ssh asked for, through the user's shell as a login would.
  cat >"$work/login-$name" <<EOF
#!/bin/sh
HOME='$home'
PATH='$engines_work/hostbin:$engines_work/bin':\$PATH
export HOME PATH
cd "\$HOME" || exit 1
[ -n "\${SSH_ORIGINAL_COMMAND-}" ] || exit 0
exec "\${SHELL:-/bin/sh}" -c "\$SSH_ORIGINAL_COMMAND"
EOF
  chmod 755 "$work/login-$name"
  cat >"$work/sshd-$name.conf" <<EOF
ListenAddress $address:$port
HostKey $work/host_key
PidFile $work/sshd-$name.pid
AuthorizedKeysFile $work/authorized_keys
AllowUsers $user
UsePAM no
StrictModes no
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
X11Forwarding no
AllowAgentForwarding no
AllowTcpForwarding no
UseDNS no
ForceCommand $work/login-$name
# The host's home from the start: the user's shell reads its start-up
# files from there, not from the home of the user who runs the test.
SetEnv CN_ENGINES_TAG=$engines_tag HOME=$home
Subsystem sftp internal-sftp
EOF
  /usr/sbin/sshd -D -e -f "$work/sshd-$name.conf" -E "$work/sshd-$name.log" </dev/null &
  pid=$!
  engines_pids+=("$pid")
  engines_wait_port "$address" "$port" "$pid" 20 || engines_start_failed "sshd for $name ($address:$port)" "$work/sshd-$name.log"
  echo "[$address]:$port $(cut -d ' ' -f 1,2 "$work/host_key.pub")" >>"$work/known_hosts"
  cat >>"$work/config" <<EOF
Host $name
  HostName $address
  Port $port
  User $user
  IdentityFile $work/user_key
  IdentitiesOnly yes
  UserKnownHostsFile $work/known_hosts
  GlobalKnownHostsFile /dev/null
  StrictHostKeyChecking yes
  BatchMode yes
  SetEnv CN_ENGINES_TAG=$engines_tag
EOF
  engines_log "sshd for $name on $address:$port (pid $pid), home $home"
}

engines_start_slurm() {
  engines_need_root "a single-node Slurm" "slurmd starts each job as its user, and munged runs as user munge"
  local work=$engines_work/slurm munge ctld_port node_port node pid
  mkdir -p "$work/state" "$work/spool" "$work/log"
  node=cnnode
  # munged runs as user munge: its directory is munge's, and every
  # directory above it must let munge through. A build tree inside a home
  # that only its owner may enter does not: munge's directory is then a
  # temporary one, removed at the end; so is it when the path of its
  # socket would be too long for a socket's address (108 bytes).
  munge=$work/munge
  if ((${#munge} > 90)) || ! setpriv --reuid=munge --regid=munge --clear-groups test -x "$work"; then
    munge=$(mktemp -d /tmp/cn-munge-XXXXXX)
    engines_munge_temporary=$munge
  fi
  mkdir -p "$munge"
  chown munge:munge "$munge"
  chmod 0755 "$munge"
  setpriv --reuid=munge --regid=munge --clear-groups /usr/sbin/mungekey --create --keyfile="$munge/munge.key"
  setpriv --reuid=munge --regid=munge --clear-groups \
    /usr/sbin/munged --foreground --socket="$munge/munge.socket" --key-file="$munge/munge.key" \
    --pid-file="$munge/munged.pid" --log-file="$munge/munged.log" --seed-file="$munge/munged.seed" \
    </dev/null >"$work/log/munged.out" 2>&1 &
  pid=$!
  engines_pids+=("$pid")
  local deadline=$((SECONDS + 20))
  until [[ -S $munge/munge.socket ]]; do
    if ! kill -0 "$pid" 2>/dev/null || ((SECONDS > deadline)); then
      cat "$munge/munged.log" >>"$work/log/munged.out" 2>/dev/null || true
      engines_start_failed munged "$work/log/munged.out"
    fi
    sleep 0.1
  done
  ctld_port=$(engines_free_port 127.0.0.1)
  node_port=$(engines_free_port 127.0.0.1)
  while [[ $node_port == "$ctld_port" ]]; do node_port=$(engines_free_port 127.0.0.1); done
  cat >"$work/slurm.conf" <<EOF
ClusterName=consolenumbers
SlurmctldHost=$(hostname -s)(127.0.0.1)
MailProg=/bin/true
SlurmctldPort=$ctld_port
SlurmdPort=$node_port
SlurmUser=$(id -un)
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$munge/munge.socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool/%n
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/backfill
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
JobCompType=jobcomp/none
MpiDefault=none
ReturnToService=2
SlurmctldTimeout=30
SlurmdTimeout=30
InactiveLimit=0
KillWait=5
# Finished tasks stay visible to scontrol for the tests to read their state.
MinJobAge=300
NodeName=$node NodeAddr=127.0.0.1 NodeHostname=$node CPUs=2 State=UNKNOWN
PartitionName=test Nodes=$node Default=YES MaxTime=INFINITE State=UP
EOF
  export SLURM_CONF=$work/slurm.conf
  /usr/sbin/slurmctld -D -i -f "$SLURM_CONF" </dev/null >"$work/log/slurmctld.out" 2>&1 &
  pid=$!
  engines_pids+=("$pid")
  engines_wait_port 127.0.0.1 "$ctld_port" "$pid" 30 ||
    { cat "$work/log/slurmctld.log" >>"$work/log/slurmctld.out" 2>/dev/null; engines_start_failed slurmctld "$work/log/slurmctld.out"; }
  /usr/sbin/slurmd -D -N "$node" -f "$SLURM_CONF" </dev/null >"$work/log/slurmd.out" 2>&1 &
  pid=$!
  engines_pids+=("$pid")
  engines_wait_port 127.0.0.1 "$node_port" "$pid" 30 ||
    { cat "$work/log/slurmd.log" >>"$work/log/slurmd.out" 2>/dev/null; engines_start_failed slurmd "$work/log/slurmd.out"; }
  # The node is ready once slurmctld has heard from it.
  deadline=$((SECONDS + 30))
  until sinfo -h -n "$node" -o %T 2>/dev/null | grep -qx idle; do
    if ((SECONDS > deadline)); then
      { sinfo -N -l; cat "$work/log/slurmctld.log" "$work/log/slurmd.log"; } >"$work/log/not-ready.out" 2>&1
      engines_start_failed "the Slurm node $node" "$work/log/not-ready.out"
    fi
    sleep 0.3
  done
  engines_log "Slurm: slurmctld on 127.0.0.1:$ctld_port, slurmd $node on :$node_port, munged at $munge"
}

# Waits until Slurm's job JOB has left the queue, at most SECONDS.
engines_wait_job() {
  local job=$1 seconds=$2 deadline
  deadline=$((SECONDS + seconds))
  while [[ -n $(squeue -h -j "$job" -o %i 2>/dev/null) ]]; do
    ((SECONDS < deadline)) || { engines_log "job $job still queued after $seconds s"; squeue -j "$job" >&2; return 1; }
    sleep 0.5
  done
}

# The first fenced block of DOCUMENT with a line matching PATTERN; a
# document without one ends the test, naming the pattern.
engines_recipe() {
  local pattern=$1 document=$2 block
  block=$(awk -v pattern="$pattern" '
    /^```/ {
      if (inside) { if (found) { printf "%s", block; exit } inside = 0; next }
      inside = 1; block = ""; next
    }
    inside { block = block $0 "\n"; if ($0 ~ pattern) found = 1 }
  ' "$document")
  [[ -n $block ]] || { echo "no block with /$pattern/ in $document"; exit 1; }
  printf '%s\n' "$block"
}

# A recipe test counts its failures and ends with 1 if there were any; each
# step says when it ended, in seconds since the test began.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
say() { echo "[$SECONDS s] $*"; }

# Every answer file under its final name in DIRECTORY is whole: the same
# bytes as one --each run of its piece, in $work/pieces/NAME.expected.
answers_whole() {
  local answers name status=0
  for answers in "$1"/piece.*.out; do
    [[ -e $answers ]] || continue
    name=$(basename "$answers" .out)
    cmp -s "$answers" "$engines_work/pieces/$name.expected" || { echo "partial: $answers"; status=1; }
  done
  return $status
}
