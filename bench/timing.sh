# Shared by the whole-process benchmark scripts: source it.

# Microseconds a command takes, on the shell's own clock: starting date(1) around each run would
# add its start-up to every figure.
microseconds() {
  local start end
  start=${EPOCHREALTIME/[.,]/}
  "$@"
  end=${EPOCHREALTIME/[.,]/}
  echo $((end - start))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
