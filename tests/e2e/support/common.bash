# Shared by the end-to-end scripts; its helpers are being split by topic into
# the files beside it.
source "${BASH_SOURCE[0]%/*}/window_manager.bash"
