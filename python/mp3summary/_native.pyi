# The compiled extension (python/extension/native_results.c); absent where it was not built.
from typing import Any, List, Optional, Sequence, Tuple, Union

from ._types import Result

FUNCTIONS: Tuple[str, ...]

def bind(addresses: Sequence[Optional[int]]) -> Any: ...
def result(functions: Any, handle: int, name: Optional[bytes], given: Union[str, bytes, None],
           options: int, pictures: bool) -> Result: ...
def read_paths(functions: Any, names: Tuple[bytes, ...], givens: Tuple[Union[str, bytes], ...],
               options: int, pictures: bool, jobs: int) -> List[Optional[Result]]: ...
