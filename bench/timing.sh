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

# RUNS A B: runs the commands A and B in turn RUNS times, after one warming run of each, and
# prints the median microseconds of each: "A_MEDIAN B_MEDIAN".
paired_medians() {
  local runs=$1 a=$2 b=$3 as=() bs=()
  "$a"; "$b"
  for _ in $(seq "$runs"); do
    as+=("$(microseconds "$a")")
    bs+=("$(microseconds "$b")")
  done
  echo "$(printf '%s\n' "${as[@]}" | median) $(printf '%s\n' "${bs[@]}" | median)"
}
