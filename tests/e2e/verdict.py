"""How a test script ends: a failed check is one clear line and exit code 1."""

import sys


def run(main):
    try:
        main()
    except AssertionError as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
    print("PASS")
