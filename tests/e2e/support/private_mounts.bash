# Sourced first by a script that mounts over the user folder: it runs the
# script again in a mount namespace of its own, so that the mounts vanish with
# it whatever happens (as root directly, else through a user namespace).
if [ -z "${E2E_PRIVATE_MOUNTS:-}" ]; then
  command -v unshare >/dev/null || { echo "FAIL: unshare is missing" >&2; exit 1; }
  if [ "$(id -u)" -eq 0 ]; then
    E2E_PRIVATE_MOUNTS=1 exec unshare --mount --propagation private bash "$0" "$@"
  fi
  E2E_PRIVATE_MOUNTS=1 exec unshare --map-root-user --mount bash "$0" "$@"
fi

# Puts the folder $1 on a 2 MB tmpfs of its own, with what it held, unmounted
# when the script ends. Call after e2e_setup.
folder_on_small_tmpfs() {
  small_tmpfs=$1
  mkdir -p "$small_tmpfs"
  rm -rf kept && cp -a "$small_tmpfs" kept
  mount -t tmpfs -o size=2m,mode=0700 tmpfs "$small_tmpfs" || fail "tmpfs can't be mounted"
  trap 'umount -l "$small_tmpfs" 2>/dev/null; e2e_cleanup' EXIT
  cp -a kept/. "$small_tmpfs/"
}

# Fills the tmpfs of folder_on_small_tmpfs to its last byte with its file
# "filler"; removing that file frees it.
fill_small_tmpfs() { dd if=/dev/zero of="$small_tmpfs/filler" bs=64k 2>/dev/null || true; }

# Whether the save notice shows in a screenshot taken now under the name $1:
# its OK button (ui/savefailed.xml, at 652,30) is teal while the line shows.
save_notice_shown() { shot_named "$1" && is_teal "$(colour_in "$work/$1.png" 632 30)"; }
save_notice_gone() { shot_named "$1" && ! is_teal "$(colour_in "$work/$1.png" 632 30)"; }
