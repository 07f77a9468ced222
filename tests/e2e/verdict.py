"""How a test script ends: a failed check is one clear line and exit code 1; a
check that cannot run here says why and ends with 77, which CTest counts as
skipped."""

import sys


def run(main):
    try:
        main()
    except AssertionError as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
    print("PASS")


SKIPPED = 77


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(SKIPPED)
