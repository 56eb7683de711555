"""The TypedDicts of the module name the members that the JSON Schema of a --json line
names, and mark as always there the ones it requires: the two are written by hand, so a
member added to one alone is caught here."""
import json
import pathlib
import typing

import pytest

import mp3summary

SCHEMA = json.loads((pathlib.Path(__file__).resolve().parent.parent.parent / "tools" /
                     "mp3summary.schema.json").read_text(encoding="utf-8"))

# Members the module adds beside the JSON: a picture's bytes, when pictures=True asks.
PYTHON_ONLY = {"Picture": {"data"}}


def resolve(node):
    """The object schema at `node`: through $ref, arrays' items, and the non-null branch."""
    while True:
        if "$ref" in node:
            node = SCHEMA["$defs"][node["$ref"].rsplit("/", 1)[1]]
        elif "oneOf" in node:
            objects = [branch for branch in node["oneOf"] if branch.get("type") != "null"]
            assert len(objects) == 1
            node = objects[0]
        elif node.get("type") == "array":
            node = node["items"]
        else:
            return node


def raw_property():
    return resolve(resolve(SCHEMA["$defs"]["raw"])["properties"]["properties"])


CASES = {
    "Result": lambda: SCHEMA,
    "Audio": lambda: resolve(SCHEMA["$defs"]["audio"]),
    "Picture": lambda: resolve(SCHEMA["$defs"]["pictures"]),
    "Chapter": lambda: resolve(SCHEMA["$defs"]["chapters"]),
    "BinaryFrame": lambda: resolve(SCHEMA["$defs"]["binary"]),
    "Raw": lambda: resolve(SCHEMA["$defs"]["raw"]),
    "RawProperty": raw_property,
}


@pytest.mark.parametrize("name", sorted(CASES))
def test_a_typed_dict_has_the_schemas_members(name):
    typed = getattr(mp3summary, name)
    schema = CASES[name]()
    extra = PYTHON_ONLY.get(name, set())
    hints = set(typing.get_type_hints(typed)) - extra
    assert hints == set(schema["properties"])
    required = set(typed.__required_keys__) - extra
    assert required == set(schema.get("required", []))
