"""Where an install puts the module for a prefix (python/install_dir.py): the folder the
interpreter searches that is the prefix's own, else PREFIX plus the folder for PYTHONPATH."""
import os
import pathlib
import subprocess
import sys

import pytest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "python" / "install_dir.py"


def run(arguments, home):
    """`python3 arguments...` with `home` as HOME and no user base of its own."""
    env = {key: value for key, value in os.environ.items() if key != "PYTHONUSERBASE"}
    env["HOME"] = str(home)
    return subprocess.run([sys.executable] + arguments, env=env, check=True,
                          stdout=subprocess.PIPE, text=True).stdout.strip()


def test_home_dot_local_gets_the_user_site_packages(tmp_path):
    user_site = run(["-m", "site", "--user-site"], tmp_path)
    assert user_site.startswith(f"{tmp_path}/.local/lib")
    assert run([str(SCRIPT), f"{tmp_path}/.local"], tmp_path) == user_site


def test_the_interpreters_own_prefix_gets_a_folder_on_its_path(tmp_path):
    folder = run([str(SCRIPT), sys.prefix], tmp_path)
    assert folder in sys.path and folder.startswith(os.path.join(sys.prefix, "lib"))
    # Debian's /usr/local is searched too, but it is not /usr's.
    assert not folder.startswith("/usr/local/")


# HOME holds ~/.local's user site-packages and / holds every folder, yet neither is their
# prefix; an unknown prefix gets the folder for PYTHONPATH too.
@pytest.mark.parametrize("prefix", ["HOME", "/", "HOME/opt"])
def test_a_prefix_that_owns_no_searched_folder_gets_the_folder_for_pythonpath(prefix, tmp_path):
    prefix = prefix.replace("HOME", str(tmp_path))
    relative = run([str(SCRIPT)], tmp_path)
    assert run([str(SCRIPT), prefix], tmp_path) == os.path.join(prefix, relative)
