"""The module's version: the project's (CMakeLists.txt's project() VERSION); pyproject.toml
reads it from here, and a test holds the two equal."""
__version__ = "1.0.0"
