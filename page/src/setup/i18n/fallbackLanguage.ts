/** The language whose texts and pictures stand in wherever another language has none. */
export const fallbackLanguage = 'uz';
