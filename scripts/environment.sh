# Sourced by the commands, so that they run alike whatever environment they are started from
# (a fresh login, a container, `env -i`).

# Qt and the X tools need a UTF-8 locale for the Japanese texts (window titles included);
# C.UTF-8 comes with every Debian 12 system.
if [ "$(locale charmap 2>/dev/null)" != "UTF-8" ]; then
    export LC_ALL=C.UTF-8
fi
# Without PATH in the environment bash keeps a default of its own, which no child sees.
if ! printenv PATH >/dev/null; then
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
fi
export PATH
if [ -z "${HOME:-}" ]; then
    HOME="$(getent passwd "$(id -u)" | cut -d: -f6)"
    export HOME
fi
