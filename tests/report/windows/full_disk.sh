#!/usr/bin/env bash
# The small file system of the Windows writer's full-disk case: full_disk.sh mount|unmount DIR.
# Mounting needs the right to mount (root); without it the folder stays an ordinary one and the
# case skips itself.
set -u
dir="$2"
case "$1" in
mount)
    mkdir -p "$dir"
    if ! mountpoint -q "$dir"; then
        mount -t tmpfs -o size=1m,mode=0777 rescuers-full-disk "$dir" 2>/dev/null ||
            echo "full_disk: no tmpfs could be mounted at $dir; the full-disk case will skip"
    fi
    ;;
unmount)
    if mountpoint -q "$dir"; then umount "$dir"; fi
    ;;
esac
exit 0
