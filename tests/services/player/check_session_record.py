#!/usr/bin/env python3
"""Checks a saved playback session record independently of the C++ code.

Usage: check_session_record.py RECORD.json; exits non-zero with a reason on the first problem."""
import json
import sys

ACCOUNT_KEYS = ("likeStatus", "isInLibrary", "feedbackTokens")


def fail(reason):
    print(reason)
    sys.exit(1)


def ordered(pairs):
    keys = [k for k, _ in pairs]
    if keys != sorted(keys):
        fail("keys not sorted: %s" % keys)
    return dict(pairs)


def no_null(value, where="record"):
    if value is None:
        fail("null at %s" % where)
    if isinstance(value, dict):
        for k, v in value.items():
            no_null(v, where + "." + k)
    elif isinstance(value, list):
        for i, v in enumerate(value):
            no_null(v, "%s[%d]" % (where, i))


def main():
    with open(sys.argv[1], "rb") as f:
        record = json.loads(f.read().decode("utf-8"), object_pairs_hook=ordered)
    no_null(record)
    queue = record["queue"]
    if not isinstance(record["currentIndex"], int) or not 0 <= record["currentIndex"] < len(queue):
        fail("bad currentIndex")
    if len(record["entrySources"]) != len(queue):
        fail("entrySources not parallel to queue")
    if record.get("ownerScope") == "guest":
        for song in queue + record.get("preShuffleQueue", []):
            for key in ACCOUNT_KEYS:
                if key in song:
                    fail("guest song carries %s" % key)
    pre = record.get("preShuffleQueue")
    if pre is not None:
        indices = record["preShuffleEntryIndices"]
        if len(indices) != len(pre) or len(record["preShuffleEntrySources"]) != len(pre):
            fail("pre-shuffle fields differ in length")
        if len(set(indices)) != len(indices):
            fail("pre-shuffle indices repeat")
        for song, index in zip(pre, indices):
            if not isinstance(index, int) or not 0 <= index < len(queue):
                fail("pre-shuffle index out of range")
            if queue[index]["videoId"] != song["videoId"]:
                fail("pre-shuffle index %d points at another video" % index)
    print("ok")


main()
