"""Tables in databases, and what is laid over tables."""

import datetime
import json
import os
import pickle
import subprocess
import sys

import numpy as np
import pytest
import zarn
from support import MINIMAL, REFERENCE, import_tables, run_python
from zarn._sky import MapContent


def no_plates(folder, runs=(None, None), number=1):
    """A file that removes the plates of the minimal detector."""
    file = folder / "no_plates.json"
    file.write_text(json.dumps([
        {"table": "GEO_LOCATIONS", "index": "plates", "runs": runs, "pass": number,
         "fields": {"x": [], "y": [], "z": []}}]))
    return file


@pytest.fixture(params=["sqlite", "postgresql"])
def database(request, tmp_path):
    """A new database of each engine, with the minimal detector."""
    if request.param == "sqlite":
        name = f"sqlite:{tmp_path / 'tables.db'}"
    else:
        name = request.getfixturevalue("make_postgresql")()
    import_tables(MINIMAL, name)
    return name


@pytest.fixture
def sqlite(tmp_path):
    name = f"sqlite:{tmp_path / 'tables.db'}"
    import_tables(MINIMAL, name)
    return name


PLATES = zarn.Verdict.BELLY_PLATE


def test_a_calculator_of_a_database_is_that_of_the_files(database):
    files, calc = zarn.Calculator(MINIMAL), zarn.Calculator(database)
    assert calc.tables == files.tables and calc.fingerprint == files.fingerprint
    assert calc.source == database and calc.as_of is not None and files.as_of is None
    assert np.array_equal(calc.belly_plates.positions, files.belly_plates.positions)


def test_verdicts_are_those_of_the_files(tmp_path, paths, calc):
    name = f"sqlite:{tmp_path / 'reference.db'}"
    import_tables(REFERENCE, name)
    assert np.array_equal(zarn.Calculator(name).check(paths), calc.check(paths))


def test_tables_are_those_of_the_run_and_of_the_time(database, tmp_path):
    before = zarn.Calculator(database)
    import_tables(no_plates(tmp_path, (1000, 1999)), database)
    on = [PLATES in zarn.Calculator(database, run).components for run in (999, 1000, 1999, 2000)]
    assert on == [True, False, False, True]
    again = zarn.Calculator(database, 1000, as_of=before.as_of)
    assert again.fingerprint == before.fingerprint and again.as_of == before.as_of


@pytest.mark.parametrize("later", [
    datetime.date(2100, 1, 1), "2100-01-01", "2100-01-01T12:00:00+02:00",
    datetime.datetime(2100, 1, 1, 12, tzinfo=datetime.timezone.utc)])
def test_a_time_to_come_stands_for_the_last_import(sqlite, tmp_path, later):
    calc = zarn.Calculator(sqlite, as_of=later)
    assert calc.as_of == zarn.Calculator(sqlite).as_of
    pickled = pickle.dumps(calc)
    import_tables(no_plates(tmp_path), sqlite)
    assert pickle.loads(pickled).fingerprint == calc.fingerprint
    assert PLATES not in zarn.Calculator(sqlite, as_of=later).components


def test_before_the_first_import_there_is_nothing(sqlite):
    with pytest.raises(ValueError, match="there were no tables at 2000-01-01"):
        zarn.Calculator(sqlite, as_of="2000-01-01")


@pytest.mark.parametrize("time", ["yesterday", "2026-13-01", "2026-01-31T12:00:00", ""])
def test_a_time_that_cannot_be_read_is_refused(sqlite, time):
    with pytest.raises(ValueError, match="2026-01-31"):
        zarn.Calculator(sqlite, as_of=time)


def test_files_keep_no_history():
    for read in (zarn.Calculator, zarn.check_tables):
        with pytest.raises(ValueError, match="^as_of: .* keeps no history$"):
            read(MINIMAL, as_of="2026-01-31")


@pytest.mark.parametrize("over", ["files", "database"])
def test_an_override_replaces_entries_in_its_runs_whatever_their_passes(request, tmp_path, over):
    source = MINIMAL if over == "files" else request.getfixturevalue("sqlite")
    overrides = no_plates(tmp_path, (1000, None), number=0)
    calcs = [zarn.Calculator(source, run, overrides=overrides) for run in (0, 1000)]
    assert [PLATES in calc.components for calc in calcs] == [True, False]
    assert calcs[0].overrides == str(overrides)
    assert zarn.Calculator(source).overrides is None
    result = calcs[1].scan([[0, 0, 0]], [[5000, 0, 0]])
    assert result.origin["overrides"] == str(overrides)
    assert (result.origin["as_of"] is None) == (over == "files")


def test_the_text_of_a_calculator_says_what_reads_the_same_again(sqlite, tmp_path):
    overrides = str(no_plates(tmp_path))
    calc = zarn.Calculator(sqlite, overrides=overrides)
    line = repr(calc).splitlines()[0]
    assert line == (f"Calculator({sqlite!r}, run=0, tolerance=150.0, overrides={overrides!r}, "
                    f"as_of={calc.as_of!r})")
    assert eval(line, {"Calculator": zarn.Calculator}).fingerprint == calc.fingerprint


def test_a_pickled_calculator_reads_the_same_in_another_folder(sqlite, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    overrides = no_plates(tmp_path)
    calc = zarn.Calculator("sqlite:tables.db", overrides=overrides.name)
    pickled = pickle.dumps(calc)
    monkeypatch.chdir("/")
    assert pickle.loads(pickled).fingerprint == calc.fingerprint


def test_a_database_that_cannot_be_read_is_a_store_error(tmp_path):
    (tmp_path / "text.db").write_text("no database" * 100)
    for name in ("missing.db", "text.db"):
        with pytest.raises(zarn.StoreError, match=name):
            zarn.Calculator(f"sqlite:{tmp_path / name}")
    assert issubclass(zarn.StoreError, zarn.Error)
    assert not (tmp_path / "missing.db").exists()


def test_a_password_is_refused_and_not_shown():
    for name in ("postgresql:host=/nowhere password=hidden", "postgresql://u:hidden@nowhere/db"):
        with pytest.raises(zarn.StoreError, match="PGPASSWORD") as raised:
            zarn.Calculator(name)
        assert "hidden" not in str(raised.value)


def test_a_damaged_override_is_a_table_file_error(sqlite, tmp_path):
    (tmp_path / "bad.json").write_text("[")
    for source in (MINIMAL, sqlite):
        with pytest.raises(zarn.TableFileError, match="bad.json"):
            zarn.Calculator(source, overrides=tmp_path / "bad.json")


def test_a_database_needs_no_write_permission(sqlite, tmp_path):
    file = tmp_path / "tables.db"
    before = file.read_bytes()
    file.chmod(0o444)
    tmp_path.chmod(0o555)
    try:
        assert PLATES in zarn.Calculator(sqlite).components
    finally:
        tmp_path.chmod(0o755)
    assert file.read_bytes() == before


def test_the_libraries_of_databases_are_loaded_only_for_one(sqlite):
    done = run_python(
        "import sys, zarn\n"
        "def loaded(): return [name for name in ('libsoci', 'libpq', 'libzarn_sql')\n"
        "                      if name in open('/proc/self/maps').read()]\n"
        "zarn.check_tables(sys.argv[1]); zarn.Calculator(sys.argv[1])\n"
        "print(loaded(), 'zarn._sql' in sys.modules)\n"
        "zarn.Calculator(sys.argv[2])\n"
        "print(loaded())\n", MINIMAL, sqlite)
    assert done.stdout == "[] False\n['libsoci', 'libpq', 'libzarn_sql']\n"


def test_missing_libraries_are_told_with_their_packages(sqlite, tmp_path):
    # The loader finds this one first, and refuses it.
    (tmp_path / "libsoci_core.so.4.0").write_text("")
    done = subprocess.run(
        [sys.executable, "-c",
         "import sys, zarn\n"
         "zarn.Calculator(sys.argv[1])\n"
         "try: zarn.Calculator(sys.argv[2])\n"
         "except ImportError as error: print(error)", MINIMAL, sqlite],
        env=os.environ | {"LD_LIBRARY_PATH": str(tmp_path)}, capture_output=True, text=True,
        check=True)
    assert done.stdout.startswith("sqlite: tables in a database need libraries of the system")
    assert "libsoci-core4.0 libsoci-sqlite3-4.0 libsoci-postgresql4.0" in done.stdout
    assert "libsoci_core.so.4.0" in done.stdout


def test_any_number_of_threads_can_read_a_database(sqlite):
    done = run_python(
        "import sys, threading, zarn\n"
        "found = []\n"
        "def work():\n"
        "    for _ in range(20): found.append(zarn.Calculator(sys.argv[1]).fingerprint)\n"
        "threads = [threading.Thread(target=work) for _ in range(4)]\n"
        "for thread in threads: thread.start()\n"
        "for thread in threads: thread.join()\n"
        "print(len(found), len(set(found)))\n", sqlite)
    assert done.stdout == "80 1\n"


@pytest.mark.parametrize("source, overrides, wanted", [
    ("sqlite:/data/planned.db", None, "planned"),
    ("sqlite:planned.sqlite", "a/new_ropes.json", "planned.sqlite with new_ropes"),
    ("postgresql:host=db.lab dbname=detector user=anna", None, "detector"),
    ("postgresql://anna@db.lab:5432/detector?sslmode=require", None, "detector"),
    ("postgresql:service=detector", None, "PostgreSQL"),
    ("postgresql://db.lab", None, "PostgreSQL"),
])
def test_a_map_names_the_database(calc, source, overrides, wanted):
    result = calc.scan([[0, 0, 0]], [[8000, 0, 0]])
    result.origin.update(source=source, overrides=overrides)
    assert MapContent(result, "centre", None, None).subtitle().endswith(wanted)
