import { describe, expect, it } from 'vitest';
import pageManifest from '../package.json';
import { versionOfProject } from '../tools/productVersion.ts';
import { productVersion } from './productVersion';

describe('the product version', () => {
  it('is the one package.json states, so the two cannot drift apart', () => {
    expect(productVersion).toMatch(/^\d+\.\d+\.\d+$/);
    expect(pageManifest.version).toBe(productVersion);
  });

  it.each([
    ['project(NyxolLauncherSetup VERSION 0.5.0 LANGUAGES C CXX)', '0.5.0'],
    ['cmake_minimum_required(VERSION 3.25)\n  project( Setup  VERSION 12.3.40)', '12.3.40'],
  ])('is read from %j', (text, version) => {
    expect(versionOfProject(text)).toBe(version);
  });

  it('refuses a CMake file whose project line has no version', () => {
    expect(() => versionOfProject('cmake_minimum_required(VERSION 3.25)\nproject(Setup LANGUAGES CXX)')).toThrow(
      /no "project\(<name> VERSION x\.y\.z \.\.\.\)" line/,
    );
  });
});
