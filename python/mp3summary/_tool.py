"""The `mp3summary` command of the wheel: the tool built with the libraries, carried inside
the package (bin/mp3summary, finding libmp3summary one folder up), run in this process's
place with the arguments given."""
from __future__ import annotations

import os
import sys
from typing import List, Optional

BUNDLED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bin", "mp3summary")


def main(argv: Optional[List[str]] = None) -> int:
    arguments = sys.argv[1:] if argv is None else argv
    if not os.access(BUNDLED, os.X_OK):
        print(f"mp3summary: this install of the module carries no tool ({BUNDLED} is missing): "
              "install the wheel or the Debian package", file=sys.stderr)
        return 127
    sys.stdout.flush()
    sys.stderr.flush()
    os.execv(BUNDLED, ["mp3summary", *arguments])
    return 127  # not reached: execv returns only by raising


if __name__ == "__main__":
    sys.exit(main())
