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
