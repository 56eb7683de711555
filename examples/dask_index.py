#!/usr/bin/env python3
"""The Dask indexer, mp3summary-index (python -m mp3summary.index_dask), run from the
source tree: see that module for its options."""
import sys

from mp3summary.index_dask import main

if __name__ == "__main__":
    sys.exit(main())
