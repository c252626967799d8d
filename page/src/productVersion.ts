declare const __PRODUCT_VERSION__: string;

/** The setup's version as the build found it in the project's CMake line. */
export const productVersion: string = __PRODUCT_VERSION__;
