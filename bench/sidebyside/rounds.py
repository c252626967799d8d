"""Alternating rounds. The setup and its reference take turns, the one that goes first switching
every round, so that a machine growing busier during the run weighs on both sides alike. Each
round gives one ratio; the figure is their median, with the lowest and highest as its spread."""
import statistics
from dataclasses import dataclass


@dataclass
class Spread:
    median: float
    low: float
    high: float

    @staticmethod
    def of(values):
        return Spread(statistics.median(values), min(values), max(values))


def alternate(rounds, measure_setup, measure_reference, warm_up=True):
    """Runs both sides `rounds` times and returns one (setup, reference) pair per round. A first
    pair that is not kept fills the file cache and starts what the desktop starts only once."""
    return rotate(rounds, [measure_setup, measure_reference], warm_up)


def rotate(rounds, sides, warm_up=True):
    """Runs every side once per round, the side that goes first moving on by one each round (two
    sides simply take turns); returns one tuple of readings per round, in the order of `sides`."""
    if warm_up:
        for measure in sides:
            measure()
    results = []
    for round_number in range(rounds):
        readings = [None] * len(sides)
        for step in range(len(sides)):
            index = (round_number + step) % len(sides)
            readings[index] = sides[index]()
        results.append(tuple(readings))
    return results


def paired_figure(pairs, value):
    """The setup's and the reference's medians of `value` over the pairs, and the per-round ratio."""
    setups = [value(setup) for setup, _ in pairs]
    references = [value(reference) for _, reference in pairs]
    ratios = [s / r for s, r in zip(setups, references)]
    return Spread.of(setups), Spread.of(references), Spread.of(ratios)
