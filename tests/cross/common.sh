# tests/cross/common.sh: checks shared by the Wine and qemu tests, sourced by them. Each
# check takes the command that runs an engine (an array: emulator, program, ...) and
# reports PASS or FAIL; `eol` is the line end the engine's system writes, $work a
# temporary folder.
signature=119287
passed=0 failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
pass() { echo "PASS: $*"; passed=$((passed + 1)); }
eol=$'\n'

# The answer to "uci" of each build, line by line: the 64-bit builds name their processor
# (x86-64 or ARM), the 32-bit ones nothing, the WebAssembly one its host; vesk-plus (plus64,
# plusarm64) says so in its name.
uci_answer() { # full64 | arm64 | full32 | basic | wasm | plus64 | plusarm64
  local name="Vesk 1.1"
  case $1 in
    full64) name="Vesk 1.1 x64" ;; arm64) name="Vesk 1.1 arm64" ;; wasm) name="Vesk 1.1 WebAssembly" ;;
    plus64) name="Vesk 1.1 Plus x64" ;; plusarm64) name="Vesk 1.1 Plus arm64" ;;
  esac
  local hash=1024
  case $1 in plus*) hash=65536 ;; esac
  printf '%s\n' "id name $name" "id author Dravelmonton" \
    "option name Hash type spin min 4 max $hash default 64" \
    "option name Ponder type check default false" \
    "option name MultiPV type spin min 1 max 64 default 1" \
    "option name Clear Hash type button"
  [ "$1" = basic ] || printf '%s\n' \
    "option name Aspiration Search type check default true" \
    "option name 1/2 Ply Search type check default false" \
    "option name Extended Info type check default true" \
    "option name Space Evaluation type check default false" \
    "option name Favor type combo default None var White var None var Black" \
    "option name +- Evaluation type button" \
    "option name = Evaluation type button" \
    "option name -+ Evaluation type button"
  case $1 in plus*) printf '%s\n' "option name Threads type spin min 1 max 256 default 1" \
    "option name UCI_Chess960 type check default false" \
    "option name UCI_LimitStrength type check default false" \
    "option name UCI_Elo type spin min 1000 max 2150 default 1500" ;; esac
  echo uciok
}

# Text with every line feed written as the engine's system writes it.
with_eol() { if [ "$eol" = $'\n' ]; then cat; else sed "s/\$/${eol%$'\n'}/"; fi; }

check_bench() { # label, command...
  local label=$1 out status
  shift
  out=$(timeout 300 "$@" bench 2>/dev/null)
  status=$?
  out=$(tail -1 <<<"$out")
  case $status:$out in
    "0:nodes = $signature, "*) pass "$label: bench $signature" ;;
    124:*) fail "$label: bench did not end within 300 s" ;;
    *) fail "$label: bench ended with '$out' (status $status), not nodes = $signature" ;;
  esac
}

# The banner, the whole "uci" answer and "readyok", byte for byte, line ends included.
check_uci() { # label, build, command...
  local label=$1 build=$2 got want
  shift 2
  got=$(printf 'uci\nisready\nquit\n' | timeout 60 "$@" 2>/dev/null | od -An -c)
  want=$({ name=$(uci_answer "$build" | head -1); echo "${name#id name }"; echo; uci_answer "$build"; echo readyok; } |
    with_eol | od -An -c)
  if [ "$got" = "$want" ]; then pass "$label: banner, uci answer and readyok"
  else fail "$label: the uci answer differs"; diff <(echo "$want") <(echo "$got") | head -20; fi
}

# The last info line's nodes and the best move of a fixed-depth search (depth 8, or
# $search_depth): the same in every build of one word size and option set, whatever the system.
depth_result() { # command...
  start_session "$@"
  printf 'position startpos moves e2e4\ngo depth %d\n' "${search_depth:-8}" >&3
  wait_for '^bestmove' 60
  printf 'quit\n' >&3
  end_session
  tr -d '\r' <"$work/session.out" |
    awk '/^info depth .* nodes / { for (i = 1; i < NF; i++) if ($i == "nodes") n = $(i + 1) }
         /^bestmove/ { print "nodes " n ", " $0; exit }'
}

check_depth() { # label, reference engine (or empty), command...
  local label=$1 reference=$2 got want
  shift 2
  got=$(depth_result "$@")
  if [ -z "$reference" ] || [ ! -x "$reference" ]; then
    [ -n "$got" ] && pass "$label: go depth ${search_depth:-8} gives $got (no Linux build to compare with)" ||
      fail "$label: go depth ${search_depth:-8} printed no result"
    return
  fi
  want=$(depth_result "$reference")
  [ -n "$got" ] && [ "$got" = "$want" ] && pass "$label: go depth ${search_depth:-8} gives $got, as ${reference##*/} on Linux" ||
    fail "$label: go depth ${search_depth:-8} gives '$got', ${reference##*/} on Linux '$want'"
}

# Starts the engine on a fifo that stays open on descriptor 3 until end_session, its output
# in $work/session.out. The output file is there before the engine starts: the job opens it
# only once the fifo has a writer, and wait_for may look at it before that.
start_session() { # command...
  rm -f "$work/session.in"
  mkfifo "$work/session.in"
  : >"$work/session.out"
  timeout 60 "$@" <"$work/session.in" >"$work/session.out" 2>/dev/null &
  session=$!
  exec 3>"$work/session.in"
}
# Waits until the session's output has a line that matches, at most the given seconds;
# fails when none came. An output that is not there yet is an empty one.
wait_for() { # pattern, seconds
  local tries=$(($2 * 10))
  until tr -d '\r' 2>/dev/null <"$work/session.out" | grep -q "$1"; do
    [ $tries -gt 0 ] || return 1
    sleep 0.1
    tries=$((tries - 1))
  done
}
# Waits for a job at most the given seconds, then ends it: the job's status, or 124 for a
# job that had to be ended.
wait_bounded() { # pid, seconds
  local tries=$(($2 * 10))
  while kill -0 "$1" 2>/dev/null; do
    [ $tries -gt 0 ] || { kill -KILL "$1" 2>/dev/null; wait "$1" 2>/dev/null; return 124; }
    sleep 0.1
    tries=$((tries - 1))
  done
  wait "$1"
}
# Waits for the engine to end; sets session_status and session_wait (seconds waited).
end_session() { # close: close the input first
  local start
  start=$(date +%s)
  [ "${1:-}" = close ] && exec 3>&-
  wait "$session"
  session_status=$?
  session_wait=$(($(date +%s) - start))
  exec 3>&- 2>/dev/null
}

# A session over a real pipe: "isready" answered in the middle of a search, "stop" ends it
# with one best move, a CR LF line end is no part of the moves, and "quit" ends the engine
# at once; then the end of input in the middle of a search ends it too, with status 0.
check_pipe_session() { # label, command...
  local label=$1 out
  shift
  start_session "$@"
  printf 'uci\r\nposition startpos moves e2e4 e7e5\r\nd\r\ngo infinite\r\n' >&3
  sleep 2
  printf 'isready\r\n' >&3
  sleep 1
  printf 'stop\n' >&3
  sleep 1
  printf 'go infinite\nquit\n' >&3
  end_session
  out=$(tr -d '\r' <"$work/session.out")
  grep -q '^Fen: rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2$' <<<"$out" &&
    pass "$label: moves on a CR LF line are played" ||
    fail "$label: the position after e2e4 e7e5 (CR LF lines) is not the expected one"
  awk '/^info depth/ { s = 1 } /^bestmove/ { exit } /^readyok/ && s { ok = 1; exit } END { exit !ok }' <<<"$out" &&
    pass "$label: isready answered during the search" || fail "$label: no readyok during the search"
  [ "$(grep -c '^bestmove ' <<<"$out")" = 1 ] && pass "$label: stop ends the search with one best move" ||
    fail "$label: $(grep -c '^bestmove ' <<<"$out") bestmove lines after one stop"
  [ "$session_status" -eq 0 ] && [ "$session_wait" -le 5 ] &&
    pass "$label: quit during a search ends it at once, status 0" ||
    fail "$label: quit during a search gave status $session_status after $session_wait s"

  start_session "$@"
  printf 'go infinite\n' >&3
  sleep 2
  end_session close
  [ "$session_status" -eq 0 ] && [ "$session_wait" -le 5 ] &&
    pass "$label: the end of input during a search ends it at once, status 0" ||
    fail "$label: the end of input during a search gave status $session_status after $session_wait s"
}
